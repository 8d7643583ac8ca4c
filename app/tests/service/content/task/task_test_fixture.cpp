#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/tag/tag_service_impl.h"
#include "base/testing/wait.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace tavrio::test {

void TaskServiceTest::SetUp()
{
    base::Clock::setCurrentForTesting(&clock);
    ContentTest::SetUp();
    TaskServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
    // Opens (and creates) the space file, so raw SQL finds its tables.
    base::test::wait(service().queryTaskList(QString(), {}, QString()));
}

void TaskServiceTest::TearDown()
{
    ContentTest::TearDown();
    TaskServiceImpl::resetForTesting();
    TagServiceImpl::resetForTesting();
    base::Clock::setCurrentForTesting(nullptr);
}

qint64 TaskServiceTest::scalar(const QString &sqlText) const
{
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, sqlText.toStdString());
    return query.executeStep() ? query.getColumn(0).getInt64() : -1;
}

void TaskServiceTest::exec(const QString &sqlText) const
{
    SQLite::Database db(databasePath().toStdString(), SQLite::OPEN_READWRITE);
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
        EXPECT_EQ(event.changeType, DataChangeType::update);
        if (event.dataType == type)
            rows.insert(rows.end(), event.data.begin(), event.data.end());
    }
    return rows;
}

} // namespace tavrio::test
