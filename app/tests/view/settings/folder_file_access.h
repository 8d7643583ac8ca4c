#pragma once

#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <functional>

namespace tavrio::test {

// The target's side served from a folder, the way the device layer answers
// the file calls; `readReply` can replace an answer to script a bad peer.
class FolderFileAccess final : public RemoteFileAccess
{
public:
    explicit FolderFileAccess(QString root) : _root(std::move(root)) {}

    QList<qint64> readLimits;
    QList<bool> writeAppends;
    std::function<std::optional<agent::FileReadResult>(int round, const agent::FileReadResult &real)> readReply;
    // A device that refuses every write with this text.
    std::optional<QString> writeError;
    // A device that takes this long to answer a read.
    int readDelayMs = 0;

    QCoro::Task<agent::DirectoryListingResult> listRemoteDirectory(QString path, QString) override
    {
        agent::DirectoryListingResult result;
        QDir dir(local(path));
        if (!dir.exists()) {
            result.error = QStringLiteral("目录不存在: ") + path;
            co_return result;
        }
        for (const QFileInfo &info : dir.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries,
                                                       QDir::DirsFirst | QDir::Name | QDir::IgnoreCase))
            result.items.append({info.fileName(), RemoteFileExplorerController::joinPath(path, info.fileName()),
                                 info.isDir(), info.isDir() ? std::nullopt : std::optional<qint64>(info.size()),
                                 std::nullopt});
        co_return result;
    }
    QCoro::Task<agent::FileReadResult> readRemoteFile(QString path, QString, std::optional<qint64> offset,
                                                      std::optional<qint64> limit,
                                                      std::optional<qint64> maxBytes) override
    {
        if (readDelayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(readDelayMs));
        agent::FileReadResult result;
        QFile file(local(path));
        if (!file.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("文件不存在");
            co_return result;
        }
        result.fileSize = file.size();
        if (maxBytes && file.size() > *maxBytes) {
            result.error = QStringLiteral("文件过大");
            co_return result;
        }
        readLimits << limit.value_or(-1);
        file.seek(offset.value_or(0));
        const QByteArray bytes = file.read(limit.value_or(file.size()));
        result.contentBase64 = QString::fromLatin1(bytes.toBase64());
        result.offset = offset.value_or(0);
        result.length = bytes.size();
        if (readReply)
            if (auto scripted = readReply(int(readLimits.size()), result))
                co_return *scripted;
        co_return result;
    }
    QCoro::Task<agent::FileInfoResult> getRemoteFileInfo(QString path, QString) override
    {
        agent::FileInfoResult info;
        const QFileInfo file(local(path));
        info.exists = file.exists();
        info.size = file.size();
        co_return info;
    }
    QCoro::Task<agent::FileWriteResult> writeRemoteFile(QString path, QString contentBase64, QString,
                                                        bool append) override
    {
        writeAppends << append;
        agent::FileWriteResult result;
        if (writeError) {
            result.error = *writeError;
            co_return result;
        }
        QFile file(local(path));
        if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) {
            result.error = file.errorString();
            co_return result;
        }
        result.bytesWritten = file.write(QByteArray::fromBase64(contentBase64.toLatin1()));
        result.success = true;
        co_return result;
    }
    QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString) override
    {
        const auto text = [&](const char *key) { return local(base::fromStd(params.value(key, std::string()))); };
        if (method == QLatin1String("agentCreateDirectory"))
            co_return base::Json{{"success", QDir().mkpath(text("path"))}};
        if (method == QLatin1String("agentDeleteFile"))
            co_return base::Json{{"success", QFile::remove(text("path"))}};
        if (method == QLatin1String("agentGetFileInfo")) {
            // As the device layer answers a transfer's check: the digest of the file as stored.
            QFile file(text("path"));
            if (!file.open(QIODevice::ReadOnly))
                co_return base::Json{{"exists", false}};
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&file);
            co_return base::Json{
                {"exists", true}, {"size", file.size()}, {"sha256", hash.result().toHex().toStdString()}};
        }
        if (method == QLatin1String("agentRenameFile")) {
            // As the device layer renames a whole upload: over what is there.
            QFile::remove(text("newPath"));
            co_return base::Json{{"success", QFile::rename(text("oldPath"), text("newPath"))}};
        }
        co_return base::Json{{"error", "unknown"}};
    }

private:
    QString local(const QString &path) const { return _root + path; }
    QString _root;
};

} // namespace tavrio::test
