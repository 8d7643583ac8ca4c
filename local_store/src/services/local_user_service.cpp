/*
 * Reads the zolt_user table of one space file, either whole with the newest user first or one row
 * by id. Each query gets the database for the instance's path, hands a closure to its run() and
 * gives back rows already turned into UserRow values.
 */
#include "local_store/src/services/local_user_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/services/instance_map.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

LocalUserService::LocalUserService(QString path)
    : _path(std::move(path))
{
}

LocalUserService &LocalUserService::getInstance(const QString &databasePath)
{
    // Only the path goes into the key here, so callers that name the same file share one service.
    return InstanceMap<LocalUserService>::get(localUserKey(databasePath), [&] { return new LocalUserService(databasePath); });
}

void LocalUserService::resetForTesting()
{
    InstanceMap<LocalUserService>::reset();
}

QCoro::Task<QList<UserRow>> LocalUserService::queryAllUsers()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        return base::sql::queryAs(raw, QStringLiteral("SELECT * FROM zolt_user ORDER BY createTime DESC"), {},
                            [](const base::RowMap &r) { return ModelConverter::userFromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<UserRow>> LocalUserService::queryUserById(qint64 id)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    // The closure holds its own copy of id, so it needs nothing from the caller while the query
    // runs. No match gives nullopt.
    auto job = [id](SQLite::Database &raw) -> std::optional<UserRow> {
        auto row = base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM zolt_user WHERE id = ? LIMIT 1"), {id});
        if (!row)
            return std::nullopt;
        return ModelConverter::userFromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

} // namespace local_store
