/*
 * Checks how a sync task is read from and written to a row, and how its DAO stores, orders, counts
 * and replaces rows in SQLite. The model tests need no database: they build row maps or tasks in
 * memory. The DAO test is one long sequence on a single database, where later counts and ids
 * depend on the rows inserted, updated and replaced before them, so its steps cannot be reordered
 * freely.
 */
#include "local_store/src/dao/sync_task_dao.h"
#include "base/sql/sql.h"
#include "local_store/tests/dao_test_fixture.h"

#include <SQLiteCpp/Database.h>

#include <QDateTime>

using namespace local_store;
using base::test::wait;

// Adds nothing to the base fixture, which supplies path() and db(); it gives the DAO tests a suite
// name of their own.
class SyncTaskDaoTest : public test::DaoTest
{};

// Sets updatedAt to the creation time and deletable to 1, so a test that wants an unset deletable
// has to clear it afterwards.
static SyncTask task(const QString &id, SyncTaskStatus status, qint64 createdAt)
{
    SyncTask t;
    t.taskId = id;
    t.status = status;
    t.createdAt = createdAt;
    t.updatedAt = createdAt;
    t.deletable = 1;
    return t;
}

TEST(SyncTaskModel, ReadsEnumerationsLeniently)
{
    // A null pointer leaves the column out of the row. Names match in any letter case, as
    // "SYNCTIMER" and "Message" show; a missing name falls back to data, sync or pending, and so
    // does the unknown status "paused".
    const std::vector<std::tuple<const char *, const char *, const char *, SyncTaskType, SyncOperation, SyncTaskStatus>> cases = {
        {"file", "SYNCTIMER", "RUNNING", SyncTaskType::file, SyncOperation::syncTimer, SyncTaskStatus::running},
        {nullptr, "uploadcached", "paused", SyncTaskType::data, SyncOperation::uploadCached, SyncTaskStatus::pending},
        {"Message", nullptr, nullptr, SyncTaskType::message, SyncOperation::sync, SyncTaskStatus::pending},
    };
    for (const auto &[type, op, status, t, o, s] : cases) {
        // The task id is the one column a row must have: the empty map at the end of this test
        // throws.
        base::RowMap row{{QStringLiteral("taskId"), QStringLiteral("x")}};
        if (type)
            row.set(QStringLiteral("type"), QString::fromLatin1(type));
        if (op)
            row.set(QStringLiteral("operation"), QString::fromLatin1(op));
        if (status)
            row.set(QStringLiteral("status"), QString::fromLatin1(status));
        const SyncTask read = SyncTask::fromMap(row);
        EXPECT_EQ(read.type, t);
        EXPECT_EQ(read.operation, o);
        EXPECT_EQ(read.status, s);
        EXPECT_EQ(read.maxRetryCount, 3);
        // A missing deletable stays unset and is not turned into 0, while a missing retry limit
        // becomes 3.
        EXPECT_FALSE(read.deletable.has_value());
    }
    EXPECT_EQ(toText(SyncOperation::syncImport), QStringLiteral("syncImport"));
    EXPECT_THROW(SyncTask::fromMap(base::RowMap{}), base::RowTypeError);
}

TEST(SyncTaskModel, TargetUuidListAndCopyWith)
{
    // Besides a JSON array, the reader takes a list without brackets and one with single quotes.
    // An empty text or a bare word such as x gives an empty list, not an error.
    const std::vector<std::pair<const char *, QStringList>> cases = {
        {"[]", {}},
        {"", {}},
        {"x", {}},
        {R"(["a","b"])", {"a", "b"}},
        {R"("a", "b")", {"a", "b"}},
        {R"([ 'a' ,  "b" ])", {"a", "b"}},
    };
    for (const auto &[text, expected] : cases) {
        SyncTask t;
        t.targetUuids = QString::fromLatin1(text);
        EXPECT_EQ(t.targetUuidList(), expected) << text;
    }

    SyncTask t = task(QStringLiteral("t"), SyncTaskStatus::running, 1);
    t.errorMessage = QStringLiteral("old");
    // The first argument becomes updatedAt. A nullopt field means "keep the old value", so passing
    // it does not clear the error message.
    const SyncTask kept = t.copyWith(5, {.errorMessage = std::nullopt});
    EXPECT_EQ(kept.errorMessage, QStringLiteral("old"));
    EXPECT_EQ(kept.updatedAt, 5);
    const SyncTask done = t.copyWith(6, {.status = SyncTaskStatus::completed, .completedAt = 6});
    EXPECT_EQ(done.status, SyncTaskStatus::completed);
    EXPECT_EQ(done.completedAt, 6);
    EXPECT_EQ(done.createdAt, 1);
    EXPECT_TRUE(done.isFinished());
    // Pins the column names and their order; id and completedAt are listed even while they are
    // unset.
    EXPECT_EQ(t.toMap().keys().join(','),
              QStringLiteral("id,taskId,type,dataType,operation,targetUuids,status,progress,errorMessage,retryCount,"
                             "maxRetryCount,deletable,createdAt,updatedAt,completedAt"));
}

TEST_F(SyncTaskDaoTest, StoresAndQueriesRows)
{
    SyncTaskDao &dao = SyncTaskDao::getInstance(path());
    // Asking twice for the same path gives the same object, not a second DAO on the file.
    EXPECT_EQ(&dao, &SyncTaskDao::getInstance(path()));

    const auto counts0 = wait(dao.getStatusCount());
    // The five known statuses are listed with a count of 0 even when the table is empty.
    ASSERT_EQ(counts0.size(), 5);
    EXPECT_EQ(counts0[0], (QPair<QString, qint64>{"pending", 0}));

    // Zero retries and an unset deletable must survive the round trip; the checks on the stored
    // row below would fail if a default such as 3 replaced them.
    SyncTask a = task(QStringLiteral("a"), SyncTaskStatus::pending, 300);
    a.maxRetryCount = 0;
    a.deletable = std::nullopt;
    wait(dao.insert(a));
    wait(dao.insert(task(QStringLiteral("b"), SyncTaskStatus::pending, 100)));
    wait(dao.insert(task(QStringLiteral("c"), SyncTaskStatus::failed, 200)));
    SyncTask timer = task(QStringLiteral("d"), SyncTaskStatus::running, 400);
    timer.operation = SyncOperation::syncTimer;
    wait(dao.insert(timer));

    // Pending tasks come oldest first, and the argument limits how many: b was created at 100 and
    // a at 300, so a limit of 1 gives b.
    EXPECT_EQ(wait(dao.queryPending(1)).first().taskId, QStringLiteral("b"));
    const auto pending = wait(dao.queryPending());
    ASSERT_EQ(pending.size(), 2);
    EXPECT_EQ(pending[1].taskId, QStringLiteral("a"));
    // Here the newest comes first, so d, created at 400, leads.
    EXPECT_EQ(wait(dao.queryAll()).first().taskId, QStringLiteral("d"));
    EXPECT_EQ(wait(dao.queryByOperation(SyncOperation::syncTimer)).size(), 1);
    EXPECT_EQ(wait(dao.queryFailed()).size(), 1);

    // The row is read back because update() needs the id that the database gave it.
    auto stored = *wait(dao.queryByTaskId(QStringLiteral("a")));
    EXPECT_EQ(stored.maxRetryCount, 0);
    EXPECT_FALSE(stored.deletable.has_value());
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // The DAO stamps updatedAt with the current time itself, so the 1 set here must not reach the
    // table.
    stored.updatedAt = 1;
    stored.status = SyncTaskStatus::running;
    EXPECT_EQ(wait(dao.update(stored)), 1);
    const auto updated = *wait(dao.queryByTaskId(QStringLiteral("a")));
    EXPECT_GE(updated.updatedAt, before);
    EXPECT_FALSE(updated.deletable.has_value());
    EXPECT_EQ(updated.status, SyncTaskStatus::running);

    SyncTask noId = task(QStringLiteral("z"), SyncTaskStatus::pending, 1);
    try {
        wait(dao.update(noId));
        // Reached when update() accepts a task without an id, which must fail the test.
        FAIL();
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "同步任务必须包含id字段");
    }

    // Replacing a task id gives the row a new id.
    const qint64 oldId = *updated.id;
    EXPECT_GT(wait(dao.insert(task(QStringLiteral("a"), SyncTaskStatus::completed, 500))), oldId);
    // "paused" has no enumeration value of its own and reads as pending, so the row is written
    // with plain SQL.
    wait(db()->run([](SQLite::Database &raw) {
        base::sql::execute(raw, QStringLiteral("INSERT INTO sync_task (taskId, type, operation, status, createdAt, updatedAt) "
                                         "VALUES ('p', 'data', 'sync', 'paused', 1, 1)"));
    }));
    const auto counts = wait(dao.getStatusCount());
    // A status outside the known five gets an entry of its own after them, here at index 5. The
    // single completed row is a, which was replaced above.
    ASSERT_EQ(counts.size(), 6);
    EXPECT_EQ(counts[2], (QPair<QString, qint64>{"completed", 1}));
    EXPECT_EQ(counts[5], (QPair<QString, qint64>{"paused", 1}));
    EXPECT_EQ(wait(dao.deleteByTaskId(QStringLiteral("p"))), 1);
    EXPECT_FALSE(wait(dao.queryByTaskId(QStringLiteral("p"))).has_value());
    // The order text is checked before use: one that carries a second statement is refused with an
    // exception.
    EXPECT_THROW(wait(dao.queryByStatus(SyncTaskStatus::pending, QStringLiteral("createdAt; DROP TABLE sync_task"))),
                 std::invalid_argument);
}
