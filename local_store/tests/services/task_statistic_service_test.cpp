/*
 * Writes tasks and timer records straight into the database with SQL and checks the yearly
 * statistics computed from them. The queries run asynchronously, so a test waits for the answer
 * and then reads its totalList array through list(). The first test fixes how completion times
 * fall into days, weeks and months; the second fixes which records count as tracked time and which
 * tasks and items may rank. Rows must be in place before the query that should see them.
 */
#include "local_store/tests/services/repository_test.h"

#include "local_store/src/services/local_zolt_task_statistic_service.h"

using base::test::wait;

namespace local_store::test {
namespace {

using Stats = LocalZoltTaskStatisticService;

class TaskStatisticTest : public RepositoryTest
{
protected:
    Stats &stats() { return Stats::getInstance(path()); }
    static qint64 utcMs(const char *iso)
    {
        // The trailing Z makes Qt parse the text as UTC, so the milliseconds are the same in
        // whatever zone the test machine runs.
        return QDateTime::fromString(QString::fromUtf8(iso), Qt::ISODate).toMSecsSinceEpoch();
    }
    base::Json list(const cloud_client::ZoltResponse &r) { return r.data->at("totalList"); }
};

TEST_F(TaskStatisticTest, PeriodsAreUtcWhateverTheZone)
{
    // Two rows must stay out of the counts: d is completed but has no date, and e has a date but
    // is not completed. Both c and e take the time of %3, as arg() replaces each occurrence of a
    // marker.
    exec(
        QString(
            QStringLiteral(
                "INSERT INTO zolt_task (uuid, userId, deleted, isCompleted, completeDate) VALUES "
                "('a', 0, 0, 1, %1), ('b', 0, 0, 1, %2), ('c', 0, 0, 1, %3), ('d', 0, 0, 1, NULL), ('e', 0, 0, 0, %3)"))
            .arg(utcMs("2024-12-31T23:30:00Z"))
            .arg(utcMs("2025-01-05T12:00:00Z"))
            .arg(utcMs("2025-01-06T12:00:00Z")));
    // At 23:30 UTC on 31 December it is already 2025 in zones an hour or more ahead, so grouping
    // by local time would leave this year empty.
    const auto daily2024 = list(wait(stats().queryTaskDailyCountStatistics(2024)));
    ASSERT_EQ(daily2024.size(), 1u);
    EXPECT_EQ(daily2024[0].at("day_date"), "2024-12-31");
    EXPECT_EQ(daily2024[0].at("task_count"), 1);
    const auto weekly = list(wait(stats().queryTaskWeeklyCountStatistics(2025)));
    ASSERT_EQ(weekly.size(), 2u);
    // Weeks start on Monday, and the days before the first Monday form week 00. 5 January 2025 is
    // a Sunday and 6 January a Monday, so b and c land in different weeks.
    EXPECT_EQ(weekly[0].at("week_date"), "2025-00");
    EXPECT_EQ(weekly[1].at("week_date"), "2025-01");
    EXPECT_EQ(list(wait(stats().queryTaskMonthlyCountStatistics(2025)))[0].at("task_count"), 2);
    // A year without completed tasks gives an empty array, not null.
    EXPECT_EQ(list(wait(stats().queryTaskDailyCountStatistics(2030))), base::Json::array());
}

// Tracked time is every record but a timer start, as a task's own total
// counts it: the timer's runs of a whole task count for the day and the task.
TEST_F(TaskStatisticTest, DurationsAndTopFiveCountEveryRecordButATimerStart)
{
    const qint64 t = utcMs("2025-03-07T10:00:00Z");
    QStringList rows;
    for (int i = 0; i < 7; ++i) {
        exec(QString(
                 QStringLiteral("INSERT INTO zolt_task (uuid, userId, name, deleted) VALUES ('t%1', 0, 'task %1', %2);"
                                "INSERT INTO zolt_task_node (uuid, userId, taskId, name, deleted) VALUES ('n%1', 0, "
                                "'t%1', 'item %1', 0);"))
                 .arg(i)
                 .arg(i == 6 ? 1 : 0));
        // Item records last 1000, 2000 and so on up to 7000; the last belongs to t6, the deleted
        // task.
        rows << QString(QStringLiteral("('r%1', 0, 't%1', 'n%1', 'progress', %2, %3)"))
                    .arg(i)
                    .arg(t)
                    .arg((i + 1) * 1000);
    }
    rows << QString(QStringLiteral("('s', 0, 't0', NULL, 'stopTimer', %1, 99999)")).arg(t);
    rows << QString(QStringLiteral("('b', 0, 't0', NULL, 'startTimer', %1, 77777)")).arg(t);
    rows << QString(QStringLiteral("('w', 0, 't0', NULL, 'completed', %1, 1800000)")).arg(t);
    rows << QString(QStringLiteral("('x', 0, 't0', NULL, 'progress', %1, NULL)")).arg(t);
    exec(QString(QStringLiteral("INSERT INTO zolt_task_node_record (uuid, userId, taskId, taskNodeId, eventType, "
                                "eventTime, actualTime) VALUES ")
                 + rows.join(QLatin1Char(','))));
    const auto day = list(wait(stats().queryTaskDailyDurationStatistics(2025)));
    ASSERT_EQ(day.size(), 1u);
    // The sum 1000 + ... + 7000 is 28000, so the day includes the 7000 of the deleted task. The
    // 77777 of the timer start is missing from it, and the NULL duration adds nothing.
    EXPECT_EQ(day[0].at("day_total"), 28000 + 99999 + 1800000);
    const auto top = list(wait(stats().queryTaskTop5TaskDurationStatistics(2025)));
    ASSERT_EQ(top.size(), 5u);
    EXPECT_EQ(top[0].at("task_id"), "t0");
    EXPECT_EQ(top[0].at("total_time"), 1000 + 99999 + 1800000);
    EXPECT_EQ(top[1].at("task_id"), "t5"); // t6 is deleted
    EXPECT_EQ(top[1].at("total_time"), 6000);
    // Items count only under a live task, whatever their own deleted flag.
    exec(QStringLiteral("UPDATE zolt_task_node SET deleted = 1 WHERE uuid = 'n5'"));
    // n6 has the longest time, 7000, but its task is deleted, so n5 leads with 6000 although it is
    // now deleted itself.
    EXPECT_EQ(list(wait(stats().queryTaskTop5TaskNodeDurationStatistics(2025)))[0].at("node_id"), "n5");
}

} // namespace
} // namespace local_store::test
