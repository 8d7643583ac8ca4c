#include "app/service/file/zolt_file_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/space_util.h"
#include "backup/src/utils/backup_error.h"
#include "base/app_context.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/instance_map.h"
#include "base/pending_work.h"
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

ZoltFileServiceImpl::ZoltFileServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId)),
      _rounds([this] { content::startDetached(runRetryRound(), QStringLiteral("重试文件传输失败: ")); })
{
}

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

void ZoltFileServiceImpl::markNotStoredHere(std::vector<base::Json> &rows)
{
    for (auto &row : rows) {
        if (row.is_object())
            row["url"] = "";
    }
}

QCoro::Task<ZoltFileInfo> ZoltFileServiceImpl::createFile(ZoltFileInfo info)
{
    // Made here, its file is on no storage yet: the other devices take it as
    // on its way until its upload records where it stored it. A record with
    // no url at all comes from before uploads recorded one, long sent.
    info.url = QStringLiteral("");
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

QCoro::Task<void> ZoltFileServiceImpl::recordStored(QString uuid, QString remote, bool sent)
{
    uploaded(uuid);
    auto *files = co_await repository();
    // Read as it is now: the record may have changed while its file went up.
    auto record = co_await files->queryFileInfo(uuid);
    // Put again where the record says it is, the storage had lost it: the
    // record goes again, newer, so the devices that failed on it fetch it.
    if (!record || (record->url == remote && !sent))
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
    const std::weak_ptr<int> alive = _lifetime;
    const qint64 startedMs = base::Clock::current().nowMs();
    _rounds.fetchStarted(uuid);
    ZoltbakServiceImpl::FileDownloads fetched;
    try {
        fetched = co_await ZoltbakServiceImpl::getInstance(spaceId).fetchFiles({uuid});
    } catch (...) {
        if (!alive.expired())
            _rounds.fetchEnded(uuid, false);
        throw;
    }
    // A picture shown or a file asked for that could not be fetched reads
    // failed in the sync list with why; 重试 fetches it, and so do the
    // rounds while a page shows it. One still on its way from its sender
    // reads nothing: it is fetched when its record says it is stored.
    std::optional<QString> failure;
    if (!fetched.failures.isEmpty())
        failure = fetched.failures.first();
    if (alive.expired())
        co_return;
    _rounds.fetchEnded(uuid, failure.has_value());
    if (!failure && fetched.updated.isEmpty())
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
    // A file that failed here whose record now names where it is stored is
    // fetched again, shown or not: a page showing it that looks it up as well
    // takes what this fetch places.
    QStringList stored;
    for (const ZoltFileInfo &info : std::as_const(infos)) {
        if (!info.url.value_or(QString()).isEmpty())
            stored << info.uuid;
    }
    const std::weak_ptr<int> alive = _lifetime;
    auto *files = co_await repository();
    co_await files->batchInsertFiles(std::move(infos));
    if (alive.expired() || stored.isEmpty())
        co_return;
    const QSet<QString> failed = co_await failedDownloadsAmong(stored);
    if (alive.expired())
        co_return;
    for (const QString &uuid : std::as_const(stored)) {
        if (failed.contains(uuid))
            content::startDetached(downloadFile(uuid), QStringLiteral("下载文件失败: "));
    }
}

QCoro::Task<QSet<QString>> ZoltFileServiceImpl::failedDownloadsAmong(QStringList uuids)
{
    QSet<QString> failed;
    for (const QString &uuid : std::as_const(uuids)) {
        if (_rounds.fetchFailed(uuid))
            failed.insert(uuid);
    }
    if (failed.size() == uuids.size())
        co_return failed;
    // The rounds forget at a restart; the failed rows they left do not.
    const QSet<QString> wanted(uuids.begin(), uuids.end());
    try {
        for (const SyncTask &task : co_await SyncServiceImpl::getInstance(_spaceId).getFailedTasks()) {
            if (task.type != SyncTaskType::file || task.operation != SyncOperation::download)
                continue;
            for (const QString &uuid : task.targetUuids) {
                if (wanted.contains(uuid))
                    failed.insert(uuid);
            }
        }
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("读取下载失败的文件失败: ") + base::errorMessage(e));
    }
    co_return failed;
}

void ZoltFileServiceImpl::uploadFailed(const QString &uuid)
{
    _rounds.uploadFailed(uuid);
}

void ZoltFileServiceImpl::everyFileStarted()
{
    _rounds.passStarted();
}

void ZoltFileServiceImpl::everyFileFailed(const QString &uuid)
{
    _rounds.passFailed(uuid);
}

void ZoltFileServiceImpl::everyFileEnded()
{
    _rounds.passEnded();
}

void ZoltFileServiceImpl::uploaded(const QString &uuid)
{
    if (_rounds.uploaded(uuid))
        content::startDetached(SyncServiceImpl::getInstance(_spaceId).settleFileUploads(),
                               QStringLiteral("结清文件上传失败: "));
}

QCoro::Task<void> ZoltFileServiceImpl::sendNewFile(QString uuid)
{
    const QString spaceId = _spaceId;
    const std::weak_ptr<int> alive = _lifetime;
    const qint64 startedMs = base::Clock::current().nowMs();
    std::optional<QString> failure;
    try {
        // A storage it cannot reach refuses it as well.
        co_await ZoltbakServiceImpl::getInstance(spaceId).requireClient();
        co_await ZoltbakServiceImpl::getInstance(spaceId).uploadFile(uuid);
    } catch (const backup::SyncStoppedError &) {
        // Cut by the exit: the full sync at the next start sends it.
        co_return;
    } catch (const std::exception &e) {
        failure = base::errorMessage(e);
    }
    if (alive.expired())
        co_return;
    if (failure) {
        _rounds.uploadFailed(uuid);
        // A refusal the upload met names the picture; one before it (a key
        // the storage refuses) is named here, as the status bar reads it.
        const auto record = co_await queryFile(uuid);
        const QString name = record ? record->name.value_or(uuid) : uuid;
        const QString named = QStringLiteral("文件 ") + name + QStringLiteral(" ");
        if (!failure->startsWith(named))
            failure = named + QStringLiteral("未能上传：") + *failure;
    }
    co_await SyncServiceImpl::getInstance(spaceId).recordFileSend(uuid, failure, startedMs);
}

QCoro::Task<void> ZoltFileServiceImpl::runRetryRound()
{
    const std::weak_ptr<int> alive = _lifetime;
    const QString spaceId = _spaceId;
    const base::PendingWork::Ticket pending = base::PendingWork::begin(QStringLiteral("file retries ") + spaceId);
    // The pages showing a picture that failed look it up again, which fetches it.
    const QStringList shown = _rounds.beginRound();
    if (!shown.isEmpty())
        DataChangeHub::noteLocalWrite(ZoltbakDataType::file, shown, DataChangeFlag::updated);
    const QStringList uploads = _rounds.failedUploads();
    for (const QString &uuid : uploads) {
        // A running queue may be sending them itself; they go with its task or the next round.
        if (base::PendingWork::isDraining() || base::AppContext::isShuttingDown()
            || SyncServiceImpl::getInstance(spaceId).isRunning())
            break;
        const qint64 startedMs = base::Clock::current().nowMs();
        bool sent = false;
        try {
            co_await ZoltbakServiceImpl::getInstance(spaceId).requireClient();
            co_await ZoltbakServiceImpl::getInstance(spaceId).uploadFile(uuid);
            sent = true;
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("重新上传文件失败: ") + uuid + QStringLiteral(", 错误: ")
                            + base::errorMessage(e));
        }
        if (alive.expired())
            co_return;
        // Still refused: one request a round until the storage takes them.
        if (!sent)
            break;
        uploaded(uuid);
        // Its own failed upload, a paste's, settles with it.
        try {
            co_await SyncServiceImpl::getInstance(spaceId).recordFileSend(uuid, std::nullopt, startedMs);
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("记录文件上传结果失败: ") + base::errorMessage(e));
        }
        if (alive.expired())
            co_return;
    }
    _rounds.endRound();
}

QCoro::Task<void> ZoltFileServiceImpl::sendToZoltbak(std::vector<base::Json> rows,
                                                     std::optional<DataChangeType> changeType)
{
    co_await content::pushRows(_spaceId, ZoltbakDataType::file, std::move(rows), changeType);
}

} // namespace tavrio
