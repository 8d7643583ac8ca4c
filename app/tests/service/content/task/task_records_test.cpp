/*
 * Checks the timer and progress records of task items: how tracked time is derived, summed, edited
 * and deleted. The first test lets the service measure the time between events as the pinned clock
 * moves on. The second hands in fixed durations and compares the sums per task, per day and per
 * item. The last one deletes records and expects complete rows in the pushes, although the table
 * no longer holds them.
 */
#include "app/tests/service/content/task/task_test_fixture.h"

#include "app/service/content/content_support.h"
#include "base/testing/wait.h"

using base::test::wait;

namespace tavrio::test {
namespace {

using Record = cloud_client::ZoltTaskNodeRecord;

// Leaves eventTime and actualTime unset, so the service fills them in unless a test sets its own
// values.
Record event(const QString &task, const QString &node, const char *type)
{
    Record r;
    r.taskId = task;
    r.taskNodeId = node;
    r.eventType = QString::fromUtf8(type);
    return r;
}

TEST_F(TaskServiceTest, RecordsArePushedWithTheirTrackedTime)
{
    const qint64 start = clock.nowMs();
    wait(service().createTaskNodeRecord(event("t", "n", "startTimer")));
    clock.advanceMs(90000);
    // The clock moved 90 s after the start, so this record must get 90000 ms as its actualTime.
    wait(service().createTaskNodeRecord(event("t", "n", "pauseTimer")));
    // Earlier than everything stored: nothing to measure from.
    auto early = event("t", "n", "progress");
    // One second before the first event, so no earlier event exists and actualTime must stay empty
    // rather than become negative or zero.
    early.eventTime = base::DateTime::fromMs(start - 1000);
    wait(service().createTaskNodeRecord(early));
    settle();

    const auto rows = onlyUpdateRows(ZoltbakDataType::taskNodeRecord);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(pushesOf(ZoltbakDataType::taskNodeRecord).size(), 3);
    // The first event of the item has no predecessor, so it holds no time either.
    EXPECT_FALSE(Record::fromJson(rows[0]).actualTime);
    EXPECT_EQ(Record::fromJson(rows[1]).actualTime, 90000);
    // No event time was given, so the service took the current one; the clock has not moved since.
    EXPECT_EQ(Record::fromJson(rows[1]).eventTime->ms(), clock.nowMs());
    EXPECT_EQ(Record::fromJson(rows[1]).userId, 0);
    EXPECT_FALSE(Record::fromJson(rows[2]).actualTime);
    EXPECT_EQ(wait(service().queryTaskNodeRecordList("t")).size(), 3);

    // Starts from the pushed row, so the edit carries the stored uuid and updates that record.
    auto edited = Record::fromJson(rows[1]);
    edited.eventData = QStringLiteral("午休");
    clock.advanceMs(1000);
    wait(service().updateTaskNodeRecord(edited));
    settle();
    const auto after = onlyUpdateRows(ZoltbakDataType::taskNodeRecord);
    // Three creates and one edit; the edit comes last, at index 3.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(Record::fromJson(after[3]).eventData, QStringLiteral("午休"));
    EXPECT_EQ(Record::fromJson(after[3]).updateTime->ms(), clock.nowMs());
}

// Each record but a start holds the time since the event before it: the task's
// total, the day's and the item's sums count the same records.
TEST_F(TaskServiceTest, TrackedTimeLeavesTimerStartsOut)
{
    const auto add = [&](const char *task, const char *node, const char *type, qint64 actual) {
        auto r = event(QString::fromUtf8(task), QString::fromUtf8(node), type);
        r.actualTime = actual;
        wait(service().createTaskNodeRecord(r));
    };
    // Each amount fills its own decimal digit, so a wrong sum shows which record was missed or
    // counted too often. The start's 1 would appear as the last digit.
    add("t", "a", "startTimer", 1);
    add("t", "a", "pauseTimer", 20);
    add("t", "a", "stopTimer", 300);
    add("t", "a", "progress", 4000);
    add("t", "b", "completed", 50000);
    // Another task that uses the same item id, so the item sum has to filter by task as well.
    add("u", "a", "progress", 600000);
    // Yesterday's entry counts for the task but not for today.
    auto old = event("t", "a", "progress");
    old.actualTime = 7000000;
    old.createTime = base::DateTime::fromMs(clock.nowMs() - qint64(86400) * 1000 * 2);
    wait(service().createTaskNodeRecord(old));

    // 7054320 in total: the start's 1 and the 600000 of task u are left out.
    EXPECT_EQ(wait(service().queryTaskActualTime("t")), 20 + 300 + 4000 + 50000 + 7000000);
    EXPECT_EQ(wait(service().queryTaskTodayActualTime("t")), 20 + 300 + 4000 + 50000);
    // The 50000 belongs to item b and drops out, which leaves 7004320.
    EXPECT_EQ(wait(service().queryTaskNodeActualTime("t", "a")), 20 + 300 + 4000 + 7000000);
    // An unknown task sums to 0, while an empty id below gets no value at all.
    EXPECT_EQ(wait(service().queryTaskActualTime("none")), 0);
    EXPECT_FALSE(wait(service().queryTaskActualTime(QString())));
    EXPECT_FALSE(wait(service().queryTaskTodayActualTime(QString())));
    EXPECT_FALSE(wait(service().queryTaskNodeActualTime("t", QString())));
}

TEST_F(TaskServiceTest, DeletedRecordIsPushedWholeWhateverTasksTheSpaceHas)
{
    content::setSignedInUserIdForTesting(std::optional<QString>(QStringLiteral("9")));
    // No task in the space at all, and the record's uuid stored in upper case.
    const QString upper = QStringLiteral("0A0B0C0D-1111-4222-8333-444455556666");
    // Inserted by raw SQL so that the stored uuid stays in upper case and the record belongs to a
    // task that does not exist.
    exec(QString(QStringLiteral("INSERT INTO zolt_task_node_record (uuid, userId, taskId, taskNodeId, eventType, eventData, deleted) "
                                "VALUES ('")
                 + upper + QStringLiteral("', 0, 'elsewhere', 'n', 'progress', '写完初稿', 0)")));
    wait(service().createTaskNodeRecord(event("t", "n", "progress")));
    const QString lower = wait(service().queryTaskNodeRecordList("t")).value(0).uuid.toString();
    settle();
    pushes.clear();
    events.clear();
    clock.advanceMs(1000);

    wait(service().deleteTaskNodeRecord(upper));
    wait(service().deleteTaskNodeRecord(lower));
    wait(service().deleteTaskNodeRecord(QStringLiteral("no-such-record")));
    settle();

    // Records are removed from the table outright, unlike items, which are marked. The delete
    // stamp can therefore be checked on the pushed rows alone.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM zolt_task_node_record")), 0);
    const auto rows = onlyUpdateRows(ZoltbakDataType::taskNodeRecord);
    // Three deletes give two rows, as the unknown uuid is passed over silently.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(pushesOf(ZoltbakDataType::taskNodeRecord).size(), 2);
    const auto first = Record::fromJson(rows[0]);
    EXPECT_EQ(first.uuid.toString(), upper.toLower());
    EXPECT_EQ(first.taskId, QStringLiteral("elsewhere"));
    EXPECT_EQ(first.eventData, QStringLiteral("写完初稿"));
    EXPECT_TRUE(first.deleted);
    EXPECT_EQ(first.deleteBy, QStringLiteral("9"));
    EXPECT_EQ(first.deleteTime->ms(), clock.nowMs());
    const auto second = Record::fromJson(rows[1]);
    EXPECT_EQ(second.uuid.toString(), lower);
    EXPECT_EQ(second.taskId, QStringLiteral("t"));
    EXPECT_TRUE(second.deleted);
}

} // namespace
} // namespace tavrio::test
