/*
 * Stores synchronisation tasks in the sync_task table and finds them by task id, status or
 * operation. One object exists per database path; each operation awaits LocalDatabase::getInstance
 * with that path for a handle, then runs its job there. The list queries build SQL text and bound
 * values and go through queryList. Deletion removes the row for good, so no query here filters on
 * a deleted flag.
 */
#include "local_store/src/dao/sync_task_dao.h"
#include "base/app_context.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"

#include "base/clock.h"
#include "base/reset_registry.h"

#include <SQLiteCpp/Database.h>

#include <QRegularExpression>

#include <map>
#include <memory>
#include <stdexcept>

namespace local_store {

namespace {
std::map<QString, std::unique_ptr<SyncTaskDao>> &instances()
{
    static std::map<QString, std::unique_ptr<SyncTaskDao>> map;
    return map;
}
} // namespace

SyncTaskDao::SyncTaskDao(QString path) : _path(std::move(path)) {}

SyncTaskDao &SyncTaskDao::getInstance(const QString &databasePath)
{
    base::AppContext::checkLookup("SyncTaskDao");
    auto &map = instances();
    auto it = map.find(databasePath);
    // The map owns the objects, so a returned reference stays valid while other paths are added
    // and ends with resetForTesting.
    if (it == map.end())
        it = map.emplace(databasePath, std::unique_ptr<SyncTaskDao>(new SyncTaskDao(databasePath))).first;
    // A static initialiser runs once, so the reset is registered a single time however many paths
    // are looked up.
    [[maybe_unused]] static const bool registered = base::registerReset(&SyncTaskDao::resetForTesting);
    return *it->second;
}

void SyncTaskDao::resetForTesting()
{
    instances().clear();
}

QCoro::Task<qint64> SyncTaskDao::insert(SyncTask task)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    base::RowMap row = task.toMap();
    // The task's own id is dropped, so it never decides the id of the new row, even if the caller
    // set it.
    row.remove(QStringLiteral("id"));
    auto job = [row](SQLite::Database &raw) {
        return base::sql::insert(raw, QStringLiteral("sync_task"), row, base::sql::Conflict::Replace);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> SyncTaskDao::update(SyncTask task)
{
    // The error travels in the returned task instead of being thrown here. This check is what lets
    // updateStored dereference task.id.
    if (!task.id)
        return failedTask<int>(std::make_exception_ptr(std::invalid_argument("同步任务必须包含id字段")));
    return updateStored(std::move(task));
}

QCoro::Task<int> SyncTaskDao::updateStored(SyncTask task)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    // The row is built from a copy given the current time. id is then taken out of the written
    // columns because it only picks the row.
    base::RowMap row = task.copyWith(base::Clock::current().nowMs()).toMap();
    row.remove(QStringLiteral("id"));
    const qint64 id = *task.id;
    auto job = [row, id](SQLite::Database &raw) {
        return base::sql::update(raw, QStringLiteral("sync_task"), row, QStringLiteral("id = ?"), {id});
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<std::optional<SyncTask>> SyncTaskDao::queryByTaskId(QString taskId)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [taskId](SQLite::Database &raw) -> std::optional<SyncTask> {
        auto row = base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM sync_task WHERE taskId = ? LIMIT 1"),
                                         {taskId});
        if (!row)
            return std::nullopt;
        return SyncTask::fromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<int> SyncTaskDao::deleteByTaskId(QString taskId)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [taskId](SQLite::Database &raw) {
        return base::sql::execute(raw, QStringLiteral("DELETE FROM sync_task WHERE taskId = ?"), {taskId});
    };
    co_return co_await db->run(std::move(job));
}

// sqlText runs as given, so values that vary belong in args; text that can't be bound has to be
// checked first, as queryByStatus does with its order.
QCoro::Task<QList<SyncTask>> SyncTaskDao::queryList(QString sqlText, QList<base::SqlValue> args)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [sqlText, args](SQLite::Database &raw) {
        QList<SyncTask> out;
        for (const base::RowMap &row : base::sql::query(raw, sqlText, args))
            out.append(SyncTask::fromMap(row));
        return out;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryByTaskIds(QStringList taskIds)
{
    // No ids means no query. Otherwise each id gets one placeholder, so two ids give IN (?,?) with
    // two values; the rows come in no set order.
    if (taskIds.isEmpty())
        co_return {};
    QStringList marks;
    QList<base::SqlValue> args;
    for (const QString &id : taskIds) {
        marks.append(QStringLiteral("?"));
        args.append(id);
    }
    co_return co_await queryList(QStringLiteral("SELECT * FROM sync_task WHERE taskId IN (")
                                     + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                                 args);
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryAll()
{
    return queryList(QStringLiteral("SELECT * FROM sync_task ORDER BY createdAt DESC"), {});
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryByStatus(SyncTaskStatus status, QString orderBy,
                                                        std::optional<int> limit)
{
    // Only column names and directions may reach the ORDER BY clause.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z_]+( (ASC|DESC))?(, ?[A-Za-z_]+( (ASC|DESC))?)*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // A column name can't be bound as a value, so orderBy is joined into the text and has to pass
    // this check first. In "updatedAt DESC, createdAt" the first name and its direction match,
    // then the comma, one space and a name without direction. An empty order fails, as do digits,
    // semicolons and double spaces.
    if (!allowed.match(orderBy).hasMatch())
        return failedTask<QList<SyncTask>>(
            std::make_exception_ptr(std::invalid_argument("invalid order: " + orderBy.toStdString())));
    QString text = QString(QStringLiteral("SELECT * FROM sync_task WHERE status = ? ORDER BY ") + orderBy);
    QList<base::SqlValue> args{toText(status)};
    // Appended after the status so the values line up with the two question marks. SQLite reads 0
    // as no rows and a negative limit as no limit.
    if (limit) {
        text += QStringLiteral(" LIMIT ?");
        args.append(qint64(*limit));
    }
    return queryList(text, args);
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryPending(std::optional<int> limit)
{
    // Oldest first, so a limit picks the tasks created earliest.
    return queryByStatus(SyncTaskStatus::pending, QStringLiteral("createdAt ASC"), limit);
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryRunning()
{
    return queryByStatus(SyncTaskStatus::running, QStringLiteral("updatedAt DESC"));
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryFailed()
{
    return queryByStatus(SyncTaskStatus::failed, QStringLiteral("updatedAt DESC"));
}

QCoro::Task<QList<SyncTask>> SyncTaskDao::queryByOperation(SyncOperation operation)
{
    return queryList(QStringLiteral("SELECT * FROM sync_task WHERE operation = ? ORDER BY createdAt DESC"),
                     {toText(operation)});
}

QCoro::Task<QList<QPair<QString, qint64>>> SyncTaskDao::getStatusCount()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        QList<QPair<QString, qint64>> counts;
        // GROUP BY yields no row for a status without tasks, so the five are listed at 0 first.
        // With three pending and one failed task the result is pending 3, running 0, completed 0,
        // failed 1, cancelled 0, in this order.
        for (auto s : {SyncTaskStatus::pending, SyncTaskStatus::running, SyncTaskStatus::completed,
                       SyncTaskStatus::failed, SyncTaskStatus::cancelled})
            counts.append({toText(s), 0});
        for (const base::RowMap &row :
             base::sql::query(raw, QStringLiteral("SELECT status, COUNT(*) AS count FROM sync_task GROUP BY status"))) {
            const QString status = row.optText(QStringLiteral("status")).value_or(QString());
            const qint64 count = row.optInt(QStringLiteral("count")).value_or(0);
            bool found = false;
            for (auto &entry : counts) {
                if (entry.first == status) {
                    entry.second = count;
                    found = true;
                }
            }
            // A stored status outside the five is kept as an extra entry at the end.
            if (!found)
                counts.append({status, count});
        }
        return counts;
    };
    co_return co_await db->run(std::move(job));
}

} // namespace local_store
