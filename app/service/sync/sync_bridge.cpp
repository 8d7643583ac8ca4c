#include "app/service/sync/sync_bridge.h"

#include "app/service/sync/zoltbak_service_impl.h"
#include "base/error.h"
#include "local_store/src/models/zolt_file_info.h"

namespace tavrio {

namespace {

// Looks the bridge up at each call: a reset of the bridges (tests) gives a fresh one.
class ZoltbakSyncBridge final : public SyncBridge
{
public:
    explicit ZoltbakSyncBridge(QString spaceId) : _spaceId(std::move(spaceId)) {}

    // A transfer without a client fails with the reason: the task reads
    // failed, never done.
    QCoro::Task<void> uploadAllData(bool endedHoursOnly) override
    {
        co_await bridge().requireClient();
        co_await bridge().uploadAllData(endedHoursOnly);
    }
    QCoro::Task<void> downloadAllData() override
    {
        co_await bridge().requireClient();
        co_await bridge().downloadAllData();
    }
    QCoro::Task<void> reloadAllData() override
    {
        co_await bridge().requireClient();
        co_await bridge().reloadAllData();
    }
    QCoro::Task<void> uploadFile(QString fileUuid) override
    {
        co_await bridge().requireClient();
        co_await bridge().uploadFile(std::move(fileUuid));
    }
    QCoro::Task<void> uploadFiles() override
    {
        co_await bridge().requireClient();
        co_await bridge().uploadFiles();
    }
    QCoro::Task<void> uploadMissingFiles(FileProgress progress) override
    {
        co_await bridge().requireClient();
        co_await bridge().uploadFiles(std::move(progress));
    }
    // A file that could not be fetched fails the task with why, so it does
    // not read as done and is fetched again by its retry.
    QCoro::Task<void> downloadFiles(QStringList fileUuids) override
    {
        if (fileUuids.isEmpty())
            co_return;
        co_await bridge().requireClient();
        const auto fetched = co_await bridge().fetchFiles(std::move(fileUuids));
        if (fetched.failures.size() == 1)
            throw base::Error(fetched.failures.first());
        if (!fetched.failures.isEmpty())
            throw base::Error(fetched.failures.first() + QStringLiteral("（共 ")
                              + QString::number(fetched.failures.size()) + QStringLiteral(" 个文件未能下载）"));
    }
    QCoro::Task<bool> sendMessage(ZoltbakSyncMessage message) override
    {
        co_return co_await bridge().sendMessage(std::move(message));
    }
    QCoro::Task<bool> addBackupDataList(QList<BackupDataRow> rows, bool endedHoursOnly) override
    {
        co_return co_await bridge().addBackupDataList(std::move(rows), endedHoursOnly);
    }

private:
    ZoltbakServiceImpl &bridge() const { return ZoltbakServiceImpl::getInstance(_spaceId); }

    QString _spaceId;
};

SyncBridge::Factory &factory()
{
    static SyncBridge::Factory f;
    return f;
}

} // namespace

SyncBridge::~SyncBridge() = default;

QCoro::Task<void> SyncBridge::uploadMissingFiles(FileProgress)
{
    co_await uploadFiles();
}

std::shared_ptr<SyncBridge> SyncBridge::of(const QString &spaceId)
{
    if (factory())
        return factory()(spaceId);
    return std::make_shared<ZoltbakSyncBridge>(spaceId);
}

void SyncBridge::setFactoryForTesting(Factory f)
{
    factory() = std::move(f);
}

} // namespace tavrio
