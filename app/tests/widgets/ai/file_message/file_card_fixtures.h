#pragma once

#include "app/service/ai/chat_message.h"
#include "app/widgets/ai/file_message/file_transfer_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tavrio::test {

// A file message with the given metadata (fileId, fileName, ... as JSON).
inline ChatMessage fileMessage(const base::Json &metadata, const QString &content = QStringLiteral("file"),
                               const QString &id = QStringLiteral("msg-1"))
{
    ChatMessage message(id, ChatMessageRole::assistant, ChatMessageType::file, content);
    if (!metadata.is_null())
        message.metadata = metadata;
    return message;
}

// Runs the event loop until `done` holds or `ms` pass.
inline bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    return QTest::qWaitFor(done, ms);
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    file.write(bytes);
}

// A device client that answers as scripted: the download writes the request's
// file into the folder (or runs `onDownload`) and reports the given fractions.
class ScriptedTransferClient final : public FileTransferClient
{
public:
    bool connected = true;
    QString ownId = QStringLiteral("dev-self");
    std::vector<agent::LanDeviceInfo> devices;
    std::vector<double> fractions;
    std::function<QString(const agent::FileMetaMessage &, const QString &folder)> onDownload;
    std::vector<agent::FileMetaMessage> requests;
    std::vector<QString> folders;
    // Holds the download open until released.
    std::shared_ptr<bool> gate;

    bool isConnected() const override { return connected; }
    QString deviceId() const override { return ownId; }
    std::vector<agent::LanDeviceInfo> knownDevices() const override { return devices; }
    QCoro::Task<QString> downloadFileByMeta(agent::FileMetaMessage file, std::function<void(double)> progress,
                                            QString folder) override;

    static std::shared_ptr<ScriptedTransferClient> install();
};

} // namespace tavrio::test
