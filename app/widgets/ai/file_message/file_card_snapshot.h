#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tavrio {

enum class FileDownloadState { idle, downloading, completed, failed };

// The last known download state of one file id. The table outlives the cards,
// so a card the chat list re-creates starts from it without touching the disk.
struct FileCardSnapshot
{
    FileDownloadState state = FileDownloadState::idle;
    double progress = 0;
    std::optional<QString> errorMessage;
    std::optional<QString> localPath;
};

class FileCardSnapshots final
{
public:
    static std::optional<FileCardSnapshot> find(const QString &fileId);
    static void write(const QString &fileId, const FileCardSnapshot &snapshot);
    static void resetForTesting();
};

// Announces the end of a download whose card was gone, so a card re-created
// meanwhile (showing "downloading" from the table) learns how it ended.
class FileCardSnapshotHub final : public QObject
{
    Q_OBJECT

public:
    static FileCardSnapshotHub &instance();

Q_SIGNALS:
    void orphanDownloadEnded(const QString &fileId);
};

} // namespace tavrio
