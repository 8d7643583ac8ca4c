/*
 * Reads and writes the zolt_file_info table through one DAO object per database path, kept in a
 * process-wide map. A call awaits the LocalDatabase of its path, then hands run() a lambda that
 * does the single SQL statement on the raw connection. The lambdas capture copies, so they do not
 * depend on the caller's data still being there. Deletion only marks a row, so the reads differ in
 * whether they filter on deleted.
 */
#include "local_store/src/dao/zolt_file_info_dao.h"
#include "base/app_context.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"

#include "base/clock.h"
#include "base/reset_registry.h"

#include <SQLiteCpp/Database.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace local_store {

namespace {
std::map<QString, std::unique_ptr<ZoltFileInfoDao>> &instances()
{
    static std::map<QString, std::unique_ptr<ZoltFileInfoDao>> map;
    return map;
}
} // namespace

ZoltFileInfoDao::ZoltFileInfoDao(QString path)
    : _path(std::move(path))
{
}

// The path text is the key exactly as given, so two spellings of one file yield two DAOs. The
// reference stays valid while other paths are added, because the map owns the objects by pointer,
// but not past resetForTesting.
ZoltFileInfoDao &ZoltFileInfoDao::getInstance(const QString &databasePath)
{
    base::AppContext::checkLookup("ZoltFileInfoDao");
    auto &map = instances();
    auto it = map.find(databasePath);
    if (it == map.end())
        it = map.emplace(databasePath, std::unique_ptr<ZoltFileInfoDao>(new ZoltFileInfoDao(databasePath))).first;
    [[maybe_unused]] static const bool registered = base::registerReset(&ZoltFileInfoDao::resetForTesting);
    return *it->second;
}

void ZoltFileInfoDao::resetForTesting()
{
    instances().clear();
}

// Everything is taken from the caller's record before the first co_await, so the reference is not
// touched after a suspension. The id is dropped from the row, and a clash on a unique key replaces
// the stored row.
QCoro::Task<qint64> ZoltFileInfoDao::insert(ZoltFileInfo &info)
{
    if (!info.createdOn)
        info.createdOn = base::Clock::current().nowMs();
    base::RowMap row = info.toMap();
    row.remove(QStringLiteral("id"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [row](SQLite::Database &raw) {
        return base::sql::insert(raw, QStringLiteral("zolt_file_info"), row, base::sql::Conflict::Replace);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> ZoltFileInfoDao::update(ZoltFileInfo info)
{
    // This is no coroutine: the error travels in the returned task and surfaces when that is
    // awaited. updateStored relies on the check, since it dereferences id.
    if (!info.id)
        return failedTask<int>(std::make_exception_ptr(std::invalid_argument("文件信息必须包含id字段")));
    return updateStored(std::move(info));
}

QCoro::Task<int> ZoltFileInfoDao::updateStored(ZoltFileInfo info)
{
    base::RowMap row = info.toMap();
    row.remove(QStringLiteral("id"));
    const qint64 id = *info.id;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [row, id](SQLite::Database &raw) {
        return base::sql::update(raw, QStringLiteral("zolt_file_info"), row, QStringLiteral("id = ?"), {id});
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<ZoltFileInfo>> ZoltFileInfoDao::queryOne(QString sqlText, QString uuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [sqlText, uuid](SQLite::Database &raw) -> std::optional<ZoltFileInfo> {
        auto row = base::sql::queryFirst(raw, sqlText, {uuid});
        if (!row)
            return std::nullopt;
        return ZoltFileInfo::fromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<ZoltFileInfo>> ZoltFileInfoDao::queryByUuid(QString uuid)
{
    return queryOne(QStringLiteral("SELECT * FROM zolt_file_info WHERE uuid = ? AND deleted = 0 LIMIT 1"), uuid);
}

QCoro::Task<std::optional<ZoltFileInfo>> ZoltFileInfoDao::queryByUuidNoFilter(QString uuid)
{
    return queryOne(QStringLiteral("SELECT * FROM zolt_file_info WHERE uuid = ? LIMIT 1"), uuid);
}

// Soft-deleted rows are included, newest createdOn first.
QCoro::Task<QList<ZoltFileInfo>> ZoltFileInfoDao::queryAll()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        QList<ZoltFileInfo> out;
        for (const base::RowMap &row : base::sql::query(raw, QStringLiteral("SELECT * FROM zolt_file_info ORDER BY createdOn DESC")))
            out.append(ZoltFileInfo::fromMap(row));
        return out;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> ZoltFileInfoDao::softDelete(QString uuid)
{
    // One clock reading serves deletedTime and modifiedOn, so they match. The WHERE does not test
    // deleted, so a repeated call stamps both again.
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [uuid, now](SQLite::Database &raw) {
        return base::sql::execute(raw,
                            QStringLiteral("UPDATE zolt_file_info SET deleted = 1, deletedBy = NULL, deletedTime = ?, "
                                           "modifiedOn = ? WHERE uuid = ?"),
                            {now, now, uuid});
    };
    co_return co_await db->run(std::move(job));
}

} // namespace local_store
