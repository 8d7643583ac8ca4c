/*
 * Reads and writes projects and their modules, skills, issues and permissions, each in a table of
 * its own. Queries go through queryAs, which pairs an SQL text with a ProjectConverter function
 * and runs inside a job on the DatabaseHandle. Projects are written through an SqlBatch; the four
 * child types share insertRow, one row at a time. Child queries find their rows by projectUuid.
 * The lookup by uuid list is the one query that doesn't skip rows flagged as deleted.
 */
#include "local_store/src/dao/project_dao.h"

#include "base/sql/sql.h"
#include "local_store/src/database/converters/project_converter.h"
#include "local_store/src/database/sql_batch.h"

#include <SQLiteCpp/Database.h>

namespace local_store {

namespace {

// Record can't be deduced from the arguments, so callers name it; Decode comes from the converter
// passed in. Records keep the order of the query's rows.
template<typename Record, typename Decode>
QList<Record> queryAs(SQLite::Database &db, const QString &text, const base::sql::Args &args, Decode decode)
{
    QList<Record> out;
    for (const base::RowMap &row : base::sql::query(db, text, args))
        out.append(decode(row));
    return out;
}

} // namespace

ProjectDao::ProjectDao(std::shared_ptr<DatabaseHandle> db)
    : _db(std::move(db))
{
}

QCoro::Task<QList<LocalZoltProject>> ProjectDao::queryList()
{
    // deleted = 0 isn't true for NULL, so a project is listed only with an explicit 0.
    auto job = [](SQLite::Database &db) {
        return queryAs<LocalZoltProject>(
            db, QStringLiteral("SELECT * FROM zolt_project WHERE deleted = 0 ORDER BY createTime DESC LIMIT 50"), {},
            &ProjectConverter::projectFromMap);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<QList<LocalZoltProject>> ProjectDao::queryByUuidList(QStringList uuids)
{
    // An empty list gets a finished task, and no database job runs.
    if (uuids.isEmpty())
        return readyTask(QList<LocalZoltProject>{});
    return _db->run([uuids](SQLite::Database &db) {
        // One placeholder per uuid, with args filled in the same loop so the counts match: three
        // uuids give IN (?,?,?) and three values. IN tests membership, so a uuid listed twice
        // doesn't return its row twice, and one without a row is simply absent. SQLite limits the
        // parameters per statement, which bounds the list.
        QStringList marks;
        base::sql::Args args;
        for (const QString &u : uuids) {
            marks.append(QStringLiteral("?"));
            args.append(u);
        }
        return queryAs<LocalZoltProject>(
            db, QString(QStringLiteral("SELECT * FROM zolt_project WHERE uuid IN (") + marks.join(QLatin1Char(','))
                        + QLatin1Char(')')),
            args, &ProjectConverter::projectFromMap);
    });
}

QCoro::Task<void> ProjectDao::batchInsert(QList<LocalZoltProject> projects)
{
    auto job = [projects](SQLite::Database &db) {
        SqlBatch batch;
        for (const auto &p : projects)
            batch.insert(QStringLiteral("zolt_project"), p.toJson(), base::sql::Conflict::Replace);
        batch.commit(db);
    };
    co_await _db->run(std::move(job));
}

QCoro::Task<void> ProjectDao::batchUpdate(QList<LocalZoltProject> projects)
{
    auto job = [projects](SQLite::Database &db) {
        SqlBatch batch;
        // Rows are matched by uuid. The task yields no count, so its result doesn't tell which
        // projects had a row.
        for (const auto &p : projects)
            batch.update(QStringLiteral("zolt_project"), p.toJson(), QStringLiteral("uuid = ?"), {p.uuid});
        batch.commit(db);
    };
    co_await _db->run(std::move(job));
}

QCoro::Task<QList<LocalZoltProjectModule>> ProjectDao::queryModules(QString projectUuid)
{
    auto job = [projectUuid](SQLite::Database &db) {
        return queryAs<LocalZoltProjectModule>(
            db, QStringLiteral("SELECT * FROM zolt_project_module WHERE projectUuid = ? AND deleted = 0 ORDER BY sortOrder ASC"),
            {projectUuid}, &ProjectConverter::moduleFromMap);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<QList<LocalZoltProjectSkill>> ProjectDao::querySkills(QString projectUuid)
{
    auto job = [projectUuid](SQLite::Database &db) {
        return queryAs<LocalZoltProjectSkill>(
            db, QStringLiteral("SELECT * FROM zolt_project_skill WHERE projectUuid = ? AND deleted = 0 ORDER BY sortOrder ASC"),
            {projectUuid}, &ProjectConverter::skillFromMap);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<QList<LocalZoltProjectIssue>> ProjectDao::queryIssues(QString projectUuid)
{
    auto job = [projectUuid](SQLite::Database &db) {
        return queryAs<LocalZoltProjectIssue>(
            db, QStringLiteral("SELECT * FROM zolt_project_issue WHERE projectUuid = ? AND deleted = 0 ORDER BY createTime DESC"),
            {projectUuid}, &ProjectConverter::issueFromMap);
    };
    co_return co_await _db->run(std::move(job));
}

QCoro::Task<QList<LocalZoltProjectPermission>> ProjectDao::queryPermissions(QString projectUuid)
{
    auto job = [projectUuid](SQLite::Database &db) {
        return queryAs<LocalZoltProjectPermission>(
            db, QStringLiteral("SELECT * FROM zolt_project_permission WHERE projectUuid = ? AND deleted = 0 ORDER BY id DESC"),
            {projectUuid}, &ProjectConverter::permissionFromMap);
    };
    co_return co_await _db->run(std::move(job));
}

// A table name can't be bound as a value in SQL, so it must come from a fixed literal, as in the
// four callers below. handle is a plain reference; ProjectDao's _db holds the ownership.
static QCoro::Task<qint64> insertRow(DatabaseHandle &handle, QString table, base::RowMap row)
{
    auto job = [table, row](SQLite::Database &db) {
        return base::sql::insert(db, table, row, base::sql::Conflict::Replace);
    };
    co_return co_await handle.run(std::move(job));
}

QCoro::Task<qint64> ProjectDao::insertModule(LocalZoltProjectModule module)
{
    // Modules are written through their own toJson, the other child types through
    // ProjectConverter, so a new column has to be added in the matching place.
    return insertRow(*_db, QStringLiteral("zolt_project_module"), module.toJson());
}

QCoro::Task<qint64> ProjectDao::insertSkill(LocalZoltProjectSkill skill)
{
    return insertRow(*_db, QStringLiteral("zolt_project_skill"), ProjectConverter::skillToMap(skill));
}

QCoro::Task<qint64> ProjectDao::insertIssue(LocalZoltProjectIssue issue)
{
    return insertRow(*_db, QStringLiteral("zolt_project_issue"), ProjectConverter::issueToMap(issue));
}

QCoro::Task<qint64> ProjectDao::insertPermission(LocalZoltProjectPermission permission)
{
    return insertRow(*_db, QStringLiteral("zolt_project_permission"), ProjectConverter::permissionToMap(permission));
}

} // namespace local_store
