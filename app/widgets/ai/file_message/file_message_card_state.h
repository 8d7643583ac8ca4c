#pragma once

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/file_message/file_card_snapshot.h"
#include "app/widgets/ai/file_message/file_message_kind.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <optional>

namespace tavrio {

// The download state of one file message's card: where the file is, the
// fetch from the device that holds it, and the mirror in the snapshot table.
// The card owns it; a download whose card is gone runs on unrecorded.
class FileMessageCardState final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileMessageCardState)

public:
    static constexpr double kProgressStep = 0.02;
    static constexpr qint64 kProgressIntervalMs = 120;

    FileMessageCardState(ChatMessage message, bool isLocalFile, QObject *parent = nullptr);
    ~FileMessageCardState() override;

    QString fileId() const;
    QString fileName() const;
    qint64 fileSize() const;
    std::optional<QString> mimeType() const;
    QString sourceFilePath() const;
    QString fromDeviceId() const;
    QString sha256() const;
    FileMessageType fileType() const { return fileMessageTypeOf(mimeType(), fileName()); }
    bool isImage() const { return fileType() == FileMessageType::image; }
    bool isMarkdown() const { return fileType() == FileMessageType::markdown; }
    bool isLocalFile() const { return _isLocalFile; }

    FileDownloadState fileState() const { return _fileState; }
    double progress() const { return _progress; }
    const std::optional<QString> &errorMessage() const { return _errorMessage; }
    const std::optional<QString> &localPath() const { return _localPath; }

    // Does nothing while a download runs.
    QCoro::Task<void> startDownload();
    // The throttle of progress redraws.
    bool shouldUpdateProgress(double fraction);

Q_SIGNALS:
    void changed();

private:
    void _initFileState();
    void _setFileState(FileDownloadState state, std::optional<double> progress = std::nullopt,
                       std::optional<QString> errorMessage = std::nullopt,
                       std::optional<QString> localPath = std::nullopt);
    void _writeSnapshot() const;
    std::optional<QString> _metaText(const char *key) const;
    QString _resolveFromDeviceId(const class FileTransferClient &client) const;
    QCoro::Task<void> _download();

    ChatMessage _message;
    bool _isLocalFile;
    FileDownloadState _fileState = FileDownloadState::idle;
    double _progress = 0;
    std::optional<QString> _errorMessage;
    std::optional<QString> _localPath;
    std::optional<qint64> _lastProgressUpdate;
};

} // namespace tavrio
