/*
 * Keeps the file records of one space file for one local user. Plain edits and lookups go through
 * ZoltFileInfoDao, while merged rows, received rows and local paths are written here directly with
 * their own SQL, because each needs a different rule for time stamps or for the stored path. Every
 * record written whole gets this instance's user id first, whatever the caller had put there.
 */
#include "local_store/src/services/local_zolt_file_info_service.h"

#include "base/sql/sql.h"
#include "local_store/src/dao/zolt_file_info_dao.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/services/instance_map.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

LocalZoltFileInfoService::LocalZoltFileInfoService(qint64 localUserId, QString path)
    : _localUserId(localUserId), _path(std::move(path))
{
}

LocalZoltFileInfoService &LocalZoltFileInfoService::getInstance(const QString &databasePath, qint64 localUserId)
{
    // The user id is part of the key, so two users of the same file get separate instances.
    return InstanceMap<LocalZoltFileInfoService>::get(localUserKey(databasePath, localUserId), [&] {
        return new LocalZoltFileInfoService(localUserId, databasePath);
    });
}

void LocalZoltFileInfoService::resetForTesting()
{
    InstanceMap<LocalZoltFileInfoService>::reset();
}

QCoro::Task<ZoltFileInfo> LocalZoltFileInfoService::createFileInfo(ZoltFileInfo info)
{
    info.userId = _localUserId;
    const qint64 now = base::Clock::current().nowMs();
    // Times the caller already set are kept; only missing ones get the current time, the same
    // value for both.
    if (!info.createdOn)
        info.createdOn = now;
    if (!info.modifiedOn)
        info.modifiedOn = now;
    // The id exists only after the insert, so it is copied into the returned record here.
    const qint64 id = co_await ZoltFileInfoDao::getInstance(_path).insert(info);
    info.id = id;
    co_return info;
}

QCoro::Task<void> LocalZoltFileInfoService::updateFileInfo(ZoltFileInfo info, ZoltFileInfo *stored)
{
    info.userId = _localUserId;
    info.modifiedOn = base::Clock::current().nowMs();
    // The record is moved into the update below, so the copy for `stored` has to be taken first.
    const ZoltFileInfo written = info;
    co_await ZoltFileInfoDao::getInstance(_path).update(std::move(info));
    // Reached only when the update did not throw; after a failure the caller's record is
    // untouched.
    if (stored)
        *stored = written;
}

QCoro::Task<std::optional<ZoltFileInfo>> LocalZoltFileInfoService::queryFileInfo(QString uuid)
{
    return ZoltFileInfoDao::getInstance(_path).queryByUuid(std::move(uuid));
}

QCoro::Task<std::optional<ZoltFileInfo>> LocalZoltFileInfoService::queryFileInfoNoFilter(QString uuid)
{
    return ZoltFileInfoDao::getInstance(_path).queryByUuidNoFilter(std::move(uuid));
}

QCoro::Task<QList<ZoltFileInfo>> LocalZoltFileInfoService::queryAllFileInfos()
{
    return ZoltFileInfoDao::getInstance(_path).queryAll();
}

QCoro::Task<void> LocalZoltFileInfoService::deleteFileInfo(QString uuid)
{
    co_await ZoltFileInfoDao::getInstance(_path).softDelete(std::move(uuid));
}

QCoro::Task<void> LocalZoltFileInfoService::updateFileInfoFromMerge(ZoltFileInfo info)
{
    info.userId = _localUserId;
    // Row, uuid and user are copied into locals so that the closure carries them itself and does
    // not reach back into this object.
    const base::RowMap row = info.toMap();
    const QString uuid = info.uuid;
    const qint64 user = _localUserId;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [row, uuid, user](SQLite::Database &raw) {
        base::sql::update(raw, QStringLiteral("zolt_file_info"), row, QStringLiteral("uuid = ? AND userId = ?"), {uuid, user});
    };
    co_await db->run(std::move(job));
}

QCoro::Task<void> LocalZoltFileInfoService::batchInsertFiles(QList<ZoltFileInfo> infos)
{
    // An empty list ends here without opening the database.
    if (infos.isEmpty())
        return doneTask();
    return insertAll(std::move(infos));
}

QCoro::Task<void> LocalZoltFileInfoService::insertAll(QList<ZoltFileInfo> infos)
{
    for (ZoltFileInfo &info : infos)
        info.userId = _localUserId;
    const qint64 user = _localUserId;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [infos = std::move(infos), user](SQLite::Database &raw) mutable {
        SqlBatch batch;
        // Marks the batch as received data, as storeLocalPath does, so these rows are not owed to
        // the other devices.
        batch.markReceived();
        for (ZoltFileInfo &info : infos) {
            // Replace writes the whole row anew, so the path stored here must be read before the
            // insert is queued. If this device holds /a/x.png and the record arrives with
            // /b/x.png, the row keeps /a/x.png. An empty stored path does not count.
            const auto stored = base::sql::queryFirst(
                raw, QStringLiteral("SELECT path FROM zolt_file_info WHERE uuid = ? AND userId = ? LIMIT 1"),
                {info.uuid, user});
            if (stored) {
                const auto path = stored->optText(QStringLiteral("path"));
                if (path && !path->isEmpty())
                    info.path = path;
            }
            batch.insert(QStringLiteral("zolt_file_info"), info.toMap(), base::sql::Conflict::Replace);
        }
        batch.commit(raw);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<void> LocalZoltFileInfoService::storeLocalPath(QString uuid, QString path)
{
    SqlBatch batch;
    batch.markReceived();
    // Only the path column is in the row map, so modifiedOn stays as it was. A uuid this user does
    // not have changes nothing.
    batch.update(QStringLiteral("zolt_file_info"), base::RowMap{{QStringLiteral("path"), path}},
                 QStringLiteral("uuid = ? AND userId = ?"), {uuid, _localUserId});
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [batch = std::move(batch)](SQLite::Database &raw) { batch.commit(raw); };
    co_await db->run(std::move(job));
}

} // namespace local_store
