#pragma once

#include "app/service/file/file_retry_rounds.h"
#include "app/service/file/zolt_file_service.h"
#include "base/async_mutex.h"

#include <QSet>

#include <memory>

namespace local_store {
class LocalZoltFileInfoService;
}

namespace tavrio {

class ZoltFileServiceImpl final : public ZoltFileService
{
public:
    static ZoltFileServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~ZoltFileServiceImpl() override;

    QCoro::Task<std::optional<local_store::ZoltFileInfo>> queryFile(QString uuid) override;
    QCoro::Task<QList<local_store::ZoltFileInfo>> queryAllFiles() override;
    QCoro::Task<local_store::ZoltFileInfo> createFile(local_store::ZoltFileInfo info) override;
    QCoro::Task<void> updateFile(local_store::ZoltFileInfo info) override;
    QCoro::Task<void> updateFileNotSend(local_store::ZoltFileInfo info) override;
    QCoro::Task<void> deleteFile(QString uuid) override;
    // A fetch that fails is fetched again with the sync's rounds while a
    // page shows the picture: the pages showing it are told to look again.
    QCoro::Task<void> downloadFile(QString uuid) override;
    QCoro::Task<std::optional<QString>> localFilePath(local_store::ZoltFileInfo info) override;
    QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) override;
    QCoro::Task<void> sendToZoltbak(std::vector<base::Json> rows,
                                    std::optional<DataChangeType> changeType = std::nullopt) override;

    // The file is stored at `remote` on the space's storage: its record says
    // so in its url and goes to the other devices, which fetch the file once
    // it arrives; done once it is sent. `sent`: this device has just put the
    // file there, so a record that named the place already goes again, and
    // the devices that failed on a file the storage had lost fetch it.
    QCoro::Task<void> recordStored(QString uuid, QString remote, bool sent = false);
    // The file's upload failed: it is sent again with the sync's rounds, one
    // upload a round while the storage refuses, until it is stored.
    void uploadFailed(const QString &uuid);
    // A pass of every file the storage lacks: what it could not send goes
    // with the rounds, and its failed row settles once all of that went up.
    void everyFileStarted();
    void everyFileFailed(const QString &uuid);
    void everyFileEnded();
    // A file made here goes up with nobody waiting (a paste): a refusal
    // reads on the status bar naming it, and the rounds and 重试 send it again.
    QCoro::Task<void> sendNewFile(QString uuid);

    // Rows brought in from elsewhere (another space, an archive, a server)
    // name no place in this space's storage: each reads "not stored yet"
    // until this space's upload records where it stored the file.
    static void markNotStoredHere(std::vector<base::Json> &rows);

    // The account's local user id, taken at the first use and kept.
    qint64 localUserId();
    const QString &spaceId() const { return _spaceId; }
    base::AsyncMutex &mergeLockForTesting() { return _mergeLock; }

    // The row form that is pushed and received.
    static base::Json rowOf(const local_store::ZoltFileInfo &info);

private:
    explicit ZoltFileServiceImpl(QString spaceId);

    QCoro::Task<local_store::LocalZoltFileInfoService *> repository();
    void startPush(std::vector<base::Json> rows, std::optional<DataChangeType> changeType);
    QCoro::Task<void> runRetryRound();
    // It went up: the rounds let it go, and the failed uploads it ends settle.
    void uploaded(const QString &uuid);
    // The files among `uuids` that a failed download row of the queue names.
    QCoro::Task<QSet<QString>> failedDownloadsAmong(QStringList uuids);

    QString _spaceId;
    std::optional<qint64> _localUserId;
    base::AsyncMutex _mergeLock;
    // Dropped with the service: work under way checks it after each wait.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    FileRetryRounds _rounds;
};

} // namespace tavrio
