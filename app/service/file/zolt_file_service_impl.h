#pragma once

#include "app/service/file/zolt_file_service.h"
#include "base/async_mutex.h"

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
    QCoro::Task<void> downloadFile(QString uuid) override;
    QCoro::Task<std::optional<QString>> localFilePath(local_store::ZoltFileInfo info) override;
    QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) override;
    QCoro::Task<void> sendToZoltbak(std::vector<base::Json> rows,
                                    std::optional<DataChangeType> changeType = std::nullopt) override;

    // The file is stored at `remote` on the space's storage: its record says
    // so in its url and goes to the other devices, which fetch the file once
    // it arrives; done once it is sent.
    QCoro::Task<void> recordStored(QString uuid, QString remote);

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

    QString _spaceId;
    std::optional<qint64> _localUserId;
    base::AsyncMutex _mergeLock;
};

} // namespace tavrio
