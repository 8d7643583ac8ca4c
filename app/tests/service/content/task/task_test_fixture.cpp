/*
 * Prepares a task service with a pinned clock and empty push and event lists, and gives the tests
 * helpers for waiting, raw SQL and building rows. SetUp and TearDown reset the singleton services,
 * so no instance carries state into the next test.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/tag/tag_service_impl.h"
#include "base/testing/wait.h"
#include "app/service/content/content_support.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tavrio::test {

void TaskServiceTest::SetUp()
{
    // Pinned before the base setup, so whatever reads the time from there on sees the fixed one.
    base::Clock::setCurrentForTesting(&clock);
    ContentTest::SetUp();
    TaskServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
    // Opens (and creates) the space file, so raw SQL finds its tables.
    base::test::wait(service().queryTaskList(QString(), {}, QString()));
    // The bridge's first send fills its merge store; do it before the test
    // so later pushes arrive within a short settle.
    std::vector<base::Json> warmUp{base::Json{{"uuid", "warm-up"}}};
    base::test::wait(content::pushRows(spaceId, ZoltbakDataType::project, std::move(warmUp)));
    // The warm-up push must have arrived before the lists are cleared, or it would be counted in
    // the test.
    settleForPushes(1);
    pushes.clear();
    events.clear();
}

void TaskServiceTest::TearDown()
{
    ContentTest::TearDown();
    TaskServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
    // Done last: the clock is a member of this fixture and must not stay registered once the
    // fixture is gone.
    base::Clock::setCurrentForTesting(nullptr);
}

void TaskServiceTest::settleForPushes(qsizetype count, int timeoutMs)
{
    // Polls in steps of 20 ms and gives up silently at the timeout, so callers check the push
    // count themselves. The final settle lets surplus pushes arrive too.
    for (int waited = 0; pushes.size() < count && waited < timeoutMs; waited += 20)
        settle(20);
    settle();
}

qint64 TaskServiceTest::scalar(const QString &sqlText) const
{
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sqlText.toStdString());
    // Answers -1 if the query has no row. An SQL NULL reads as 0, so it cannot be told from a real
    // 0.
    return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

void TaskServiceTest::exec(const QString &sqlText) const
{
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
    // The service's own connection may be writing at this moment.
    db.setBusyTimeout(5000);
    db.exec(sqlText.toStdString());
}

cloud_client::ZoltTask TaskServiceTest::makeTask(const QString &name, std::optional<QString> tags)
{
    cloud_client::ZoltTask task;
    task.name = name;
    task.tags = std::move(tags);
    return task;
}

cloud_client::ZoltTaskNode TaskServiceTest::makeNode(const QString &taskId, const QString &name)
{
    cloud_client::ZoltTaskNode node;
    node.taskId = taskId;
    node.name = name;
    node.isCompleted = false;
    return node;
}

std::vector<base::Json> TaskServiceTest::onlyUpdateRows(ZoltbakDataType type) const
{
    std::vector<base::Json> rows;
    for (const auto &event : events) {
        // Applies to events of other types too, so any event that is not an update fails the test.
        EXPECT_EQ(event.changeType, DataChangeType::update);
        if (event.dataType == type)
            rows.insert(rows.end(), event.data.begin(), event.data.end());
    }
    return rows;
}

} // namespace tavrio::test
