#pragma once

#include "app/service/file/file_retry_rounds.h"
#include "app/service/file/zolt_file_service.h"
#include "base/async_mutex.h"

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
    // it arrives; done once it is sent.
    QCoro::Task<void> recordStored(QString uuid, QString remote);
    // The file's upload failed: it is sent again with the sync's rounds, one
    // upload a round while the storage refuses, until it is stored.
    void uploadFailed(const QString &uuid);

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

    QString _spaceId;
    std::optional<qint64> _localUserId;
    base::AsyncMutex _mergeLock;
    // Dropped with the service: work under way checks it after each wait.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
    FileRetryRounds _rounds;
};

} // namespace tavrio
