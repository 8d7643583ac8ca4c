#include "app/service/file/zolt_file_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "base/safe_path.h"
#include "cloud_client/src/user_service.h"
#include "local_store/src/services/local_zolt_file_info_service.h"

#include <QDir>
#include <QFileInfo>

namespace tavrio {

using local_store::ZoltFileInfo;

ZoltFileServiceImpl &ZoltFileServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<ZoltFileServiceImpl>::get(spaceId, [&] { return new ZoltFileServiceImpl(spaceId); });
}

void ZoltFileServiceImpl::resetForTesting()
{
    base::InstanceMap<ZoltFileServiceImpl>::reset();
}

ZoltFileServiceImpl::ZoltFileServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

ZoltFileServiceImpl::~ZoltFileServiceImpl() = default;

qint64 ZoltFileServiceImpl::localUserId()
{
    if (!_localUserId)
        _localUserId = cloud_client::UserServiceImpl::instance().currentLocalUserId().value_or(0);
    return *_localUserId;
}

base::Json ZoltFileServiceImpl::rowOf(const ZoltFileInfo &info)
{
    const base::RowMap map = info.toMap();
    base::Json row = base::Json::object();
    const auto &keys = map.keys();
    const auto &values = map.values();
    for (qsizetype i = 0; i < keys.size(); ++i)
        row[base::toStd(keys[i])] = local_store::toJsonValue(values[i]);
    return row;
}

QCoro::Task<local_store::LocalZoltFileInfoService *> ZoltFileServiceImpl::repository()
{
    const qint64 user = localUserId();
    const QString path = co_await SpaceUtil::getDatabasePath(_spaceId);
    co_return &local_store::LocalZoltFileInfoService::getInstance(path, user);
}

void ZoltFileServiceImpl::startPush(std::vector<base::Json> rows, std::optional<DataChangeType> changeType)
{
    content::startDetached(sendToZoltbak(std::move(rows), changeType), QStringLiteral("发送文件数据到 zoltbak 失败: "));
}

QCoro::Task<std::optional<ZoltFileInfo>> ZoltFileServiceImpl::queryFile(QString uuid)
{
    auto *files = co_await repository();
    co_return co_await files->queryFileInfo(std::move(uuid));
}

QCoro::Task<QList<ZoltFileInfo>> ZoltFileServiceImpl::queryAllFiles()
{
    auto *files = co_await repository();
    co_return co_await files->queryAllFileInfos();
}

QCoro::Task<ZoltFileInfo> ZoltFileServiceImpl::createFile(ZoltFileInfo info)
{
    auto *files = co_await repository();
    ZoltFileInfo stored = co_await files->createFileInfo(std::move(info));
    startPush({rowOf(stored)}, std::nullopt);
    co_return stored;
}

QCoro::Task<void> ZoltFileServiceImpl::updateFile(ZoltFileInfo info)
{
    auto *files = co_await repository();
    ZoltFileInfo stored = info;
    co_await files->updateFileInfo(std::move(info), &stored);
    startPush({rowOf(stored)}, std::nullopt);
}

QCoro::Task<void> ZoltFileServiceImpl::recordStored(QString uuid, QString remote)
{
    auto *files = co_await repository();
    // Read as it is now: the record may have changed while its file went up.
    auto record = co_await files->queryFileInfo(uuid);
    if (!record || record->url == remote)
        co_return;
    record->url = remote;
    ZoltFileInfo stored = *record;
    co_await files->updateFileInfo(std::move(*record), &stored);
    co_await sendToZoltbak({rowOf(stored)}, std::nullopt);
}

QCoro::Task<void> ZoltFileServiceImpl::updateFileNotSend(ZoltFileInfo info)
{
    auto *files = co_await repository();
    co_await files->updateFileInfoFromMerge(std::move(info));
}

QCoro::Task<void> ZoltFileServiceImpl::deleteFile(QString uuid)
{
    auto *files = co_await repository();
    co_await files->deleteFileInfo(uuid);
    const auto found = co_await files->queryFileInfoNoFilter(uuid);
    if (found)
        startPush({rowOf(*found)}, DataChangeType::delete_);
}

QCoro::Task<void> ZoltFileServiceImpl::downloadFile(QString uuid)
{
    const QString spaceId = _spaceId;
    const qint64 startedMs = base::Clock::current().nowMs();
    const auto fetched = co_await ZoltbakServiceImpl::getInstance(spaceId).fetchFiles({uuid});
    // A picture shown or a file asked for that could not be fetched reads
    // failed in the sync list with why, and 重试 fetches it. One still on
    // its way from its sender reads nothing: it is fetched when its record
    // says it is stored.
    std::optional<QString> failure;
    if (!fetched.failures.isEmpty())
        failure = fetched.failures.first();
    else if (fetched.updated.isEmpty())
        co_return;
    try {
        co_await SyncServiceImpl::getInstance(spaceId).recordFileRead(uuid, failure, startedMs);
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("记录文件下载结果失败: ") + base::errorMessage(e));
    }
}

QCoro::Task<std::optional<QString>> ZoltFileServiceImpl::localFilePath(ZoltFileInfo info)
{
    const QString path = info.path.value_or(QString());
    // A relative path has no meaning off the device that wrote it.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        co_return std::nullopt;
    const auto space = co_await SpaceConfigService::instance().queryConfig(_spaceId);
    const QString root = space && space->storagePath ? *space->storagePath : QString();
    if (root.isEmpty())
        co_return std::nullopt;
    const QString assets = QString(root + QStringLiteral("/assets"));
    if (!base::isInside(assets, path) || !QFileInfo(path).isFile())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<void> ZoltFileServiceImpl::mergeRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    Q_UNUSED(type);
    if (rows.empty())
        co_return;
    auto guard = co_await _mergeLock.scopedLock();
    const auto winners = co_await content::mergeWinners(_spaceId, ZoltbakDataType::file, std::move(rows));
    QList<ZoltFileInfo> infos;
    infos.reserve(qsizetype(winners.size()));
    for (const auto &row : winners) {
        ZoltFileInfo info = ZoltFileInfo::fromJson(row);
        // Row ids are numbered by each device on its own.
        info.id.reset();
        infos.append(std::move(info));
    }
    if (infos.isEmpty())
        co_return;
    auto *files = co_await repository();
    co_await files->batchInsertFiles(std::move(infos));
}

QCoro::Task<void> ZoltFileServiceImpl::sendToZoltbak(std::vector<base::Json> rows,
                                                     std::optional<DataChangeType> changeType)
{
    co_await content::pushRows(_spaceId, ZoltbakDataType::file, std::move(rows), changeType);
}

} // namespace tavrio
