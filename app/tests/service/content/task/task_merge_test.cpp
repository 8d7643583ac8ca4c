/*
 * Feeds received rows into mergeRows and checks where they land and how merges share their lock.
 * The parameterised suite sends one row per data kind and counts it in a fixed list of tables, so
 * a row stored in the wrong place is caught as well as a missing one. The other tests cover which
 * fields survive a merge, the order of merges within a space, and the release of the lock after a
 * failure.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "base/testing/wait.h"

using base::test::wait;

namespace tavrio::test {
namespace {

// One data kind and the table its merged row must reach.
struct MergeCase
{
    ZoltbakDataType type;
    const char *table; // where the row lands; null: nowhere
};

class TaskMergeTest : public TaskServiceTest, public ::testing::WithParamInterface<MergeCase>
{
protected:
    // Each case looks into all of these tables. zolt_note is listed although no case expects a row
    // there, which proves that a note sent to the task service is not stored.
    static constexpr const char *kTables[] = {"zolt_task", "zolt_task_node", "zolt_task_node_note_record", "zolt_task_node_file",
                                              "zolt_task_node_issue", "zolt_task_node_link", "zolt_task_node_record", "zolt_note"};

    // A row as another device sends it: the record's JSON, times as ISO texts.
    base::Json incomingRow(ZoltbakDataType type, const QString &uuid) const
    {
        base::Json row = base::Json::object();
        row["uuid"] = base::toStd(uuid);
        row["userId"] = 0;
        row["deleted"] = false;
        // Created 5 s and updated 1 s before the pinned now, so both times lie in the past and in
        // a plausible order.
        row["createTime"] = base::toStd(base::DateTime::fromMs(clock.nowMs() - 5000, true).toIso8601());
        row["updateTime"] = base::toStd(base::DateTime::fromMs(clock.nowMs() - 1000, true).toIso8601());
        // Adds the fields that differ between the kinds to the shared ones above. A kind not named
        // here takes the default branch, which suits records that hang on an item: notes, files,
        // issues and links.
        switch (type) {
        case ZoltbakDataType::task:
        case ZoltbakDataType::taskNode:
            row["name"] = "远方";
            row["taskId"] = "t";
            break;
        case ZoltbakDataType::taskNodeRecord:
            row["taskId"] = "t";
            row["eventType"] = "progress";
            row["actualTime"] = 1200;
            break;
        case ZoltbakDataType::note:
            row["title"] = "远方";
            break;
        default:
            row["taskNodeId"] = "n";
            row["content"] = "远方";
            break;
        }
        return row;
    }
    qint64 rowsIn(const char *table, const QString &uuid) const
    {
        // The SQL text is joined without escaping, so table and uuid must be plain literals from
        // the tests.
        return scalar(QString(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table) + QStringLiteral(" WHERE uuid = '")
                              + uuid + QStringLiteral("'")));
    }
};

TEST_P(TaskMergeTest, ReceivedRowsAreStoredByTheirOwnRepository)
{
    const QString uuid = QStringLiteral("5a0c7e1e-3f7b-4e59-9c1e-0123456789ab");
    std::vector<base::Json> rows{incomingRow(GetParam().type, uuid)};
    wait(service().mergeRows(GetParam().type, rows));
    settle();

    for (const char *table : kTables) {
        // A null table makes the first operand false, so for the note kind the expected count is 0
        // in all tables.
        const bool expected = GetParam().table && QByteArray(table) == GetParam().table;
        EXPECT_EQ(rowsIn(table, uuid), expected ? 1 : 0) << table;
    }
    // The merge must have given its lock back by the time the awaited task is done.
    EXPECT_FALSE(service().mergeLockForTesting().isLocked());
    // The receivers announce merged rows; the merge itself is silent.
    EXPECT_TRUE(pushes.isEmpty());
    EXPECT_TRUE(events.isEmpty());
}

// The last argument turns the data type's name into the test name, so a failure shows the kind it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Kinds, TaskMergeTest,
                         ::testing::Values(MergeCase{ZoltbakDataType::task, "zolt_task"},
                                           MergeCase{ZoltbakDataType::taskNode, "zolt_task_node"},
                                           MergeCase{ZoltbakDataType::taskNodeNote, "zolt_task_node_note_record"},
                                           MergeCase{ZoltbakDataType::taskNodeFile, "zolt_task_node_file"},
                                           MergeCase{ZoltbakDataType::taskNodeIssue, "zolt_task_node_issue"},
                                           MergeCase{ZoltbakDataType::taskNodeLink, "zolt_task_node_link"},
                                           MergeCase{ZoltbakDataType::taskNodeRecord, "zolt_task_node_record"},
                                           MergeCase{ZoltbakDataType::note, nullptr}),
                         [](const auto &info) { return zoltbakDataTypeName(info.param.type).toStdString(); });

TEST_F(TaskServiceTest, MergedTaskKeepsItsReceivedFields)
{
    cloud_client::ZoltTask task = makeTask(QStringLiteral("远方"), QStringLiteral("a,b"));
    // One second behind the clock, so a merge that stamped its own time would be told apart from
    // one that keeps the received time.
    task.updateTime = base::DateTime::fromMs(clock.nowMs() - 1000);
    task.isCompleted = true;
    std::vector<base::Json> rows{task.toJson()};
    wait(service().mergeRows(ZoltbakDataType::task, rows));
    const auto stored = wait(service().queryTask(task.uuid.toString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, QStringLiteral("远方"));
    EXPECT_EQ(stored->tags, QStringLiteral("a,b"));
    EXPECT_TRUE(stored->isCompleted);
    EXPECT_EQ(stored->updateTime->ms(), clock.nowMs() - 1000);
}

TEST_F(TaskServiceTest, MergesOfOneSpaceRunOneAfterTheOther)
{
    std::vector<base::Json> empty;
    // The lock is looked at before the task is awaited: a merge without rows must not leave it
    // held even for that moment.
    auto nothing = service().mergeRows(ZoltbakDataType::task, empty);
    EXPECT_FALSE(service().mergeLockForTesting().isLocked());
    wait(std::move(nothing));

    cloud_client::ZoltTask a = makeTask(QStringLiteral("a"));
    cloud_client::ZoltTaskNode b = makeNode(QStringLiteral("t"), QStringLiteral("b"));
    std::vector<base::Json> first{a.toJson()};
    std::vector<base::Json> second{b.toJson()};
    // Held here as by a merge still running: a merge's own steps may all end
    // before it is looked at, on a busy machine.
    ASSERT_TRUE(service().mergeLockForTesting().tryLock());
    auto running = service().mergeRows(ZoltbakDataType::task, first);
    auto waiting = service().mergeRows(ZoltbakDataType::taskNode, second);
    // Both calls run as far as the lock without being awaited, so two waiters are queued at this
    // point.
    EXPECT_EQ(service().mergeLockForTesting().waiterCount(), 2);
    service().mergeLockForTesting().unlock();
    wait(std::move(running));
    // Checked before the second merge is awaited, since the first one's row must be stored once
    // its own task ends.
    EXPECT_TRUE(wait(service().queryTask(a.uuid.toString())));
    wait(std::move(waiting));
    EXPECT_EQ(wait(service().queryTaskNodeListByTaskId(QStringLiteral("t"))).size(), 1);
    // After both waiters have had their turn the lock must be free again.
    EXPECT_FALSE(service().mergeLockForTesting().isLocked());
}

TEST_F(TaskServiceTest, AFailingMergeReleasesTheLock)
{
    // An unreadable row alone fails nothing: it is left out.
    std::vector<base::Json> rows{base::Json{{"uuid", "5a0c7e1e-3f7b-4e59-9c1e-0123456789ab"}, {"name", 12}}};
    EXPECT_NO_THROW(wait(service().mergeRows(ZoltbakDataType::task, rows)));
    EXPECT_FALSE(wait(service().queryTask(QStringLiteral("5a0c7e1e-3f7b-4e59-9c1e-0123456789ab"))));
    // A space without a record fails the merge itself.
    auto &homeless = TaskServiceImpl::getInstance(QStringLiteral("no-such-space"));
    cloud_client::ZoltTask task;
    task.name = QStringLiteral("无处可去");
    // The error has to travel through the awaited task to the caller, not be swallowed.
    EXPECT_THROW(wait(homeless.mergeRows(ZoltbakDataType::task, {task.toJson()})), std::exception);
    // A lock kept after the exception would block the later merges of this space.
    EXPECT_FALSE(homeless.mergeLockForTesting().isLocked());
}

} // namespace
} // namespace tavrio::test
