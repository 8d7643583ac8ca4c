/*
 * Builds the SQL for yearly charts of finished tasks, finished items and tracked time, and returns
 * the rows as JSON. Small helpers put the statement together from a period, a table and an alias;
 * the public methods choose those pieces and pass the text to totals, which binds, runs and wraps
 * it. The text and the arguments of totals have to agree on the number of userId placeholders, and
 * the year is the last value bound in each statement.
 */
#include "local_store/src/services/local_zolt_task_statistic_service.h"

#include "local_store/src/services/instance_map.h"

#include "local_store/src/models/zolt_file_info.h"

using cloud_client::ZoltResponse;

namespace local_store {

namespace {
enum class Period { Day, Week, Month };

// The single quotes are part of the result, because the text goes into the statement as an SQL
// string literal. %W counts weeks from the first Monday and puts earlier days into week 00: Sunday
// 2023-01-01 falls in 2023-00, Monday 2023-01-02 in 2023-01.
QString format(Period p)
{
    switch (p) {
    case Period::Day: return QStringLiteral("'%Y-%m-%d'");
    case Period::Week: return QStringLiteral("'%Y-%W'");
    case Period::Month: break;
    }
    return QStringLiteral("'%Y-%m'");
}
// The name serves as column alias, GROUP BY key and ORDER BY key in one statement, and reaches the
// caller as a JSON key. Zero-padded parts make the text order of the periods their order in time.
QString key(Period p)
{
    switch (p) {
    case Period::Day: return QStringLiteral("day_date");
    case Period::Week: return QStringLiteral("week_date");
    case Period::Month: break;
    }
    return QStringLiteral("month_date");
}

// Formats and aliases come from the fixed tables above, never from a caller.
QString countSql(Period p, const QString &table, const QString &alias, bool withUser)
{
    return QString(QStringLiteral("SELECT strftime(") + format(p)
                   + QStringLiteral(", datetime(completeDate/1000, 'unixepoch')) as ") + key(p)
                   + QStringLiteral(", COUNT(*) AS ") + alias + QStringLiteral(" FROM ") + table
                   + QStringLiteral(" WHERE deleted = 0") + (withUser ? QStringLiteral(" AND userId = ?") : QString())
                   + QStringLiteral(" AND isCompleted = 1 AND completeDate IS NOT NULL AND "
                                    "strftime('%Y', datetime(completeDate/1000, 'unixepoch')) = ? GROUP BY ")
                   + key(p) + QStringLiteral(" ORDER BY ") + key(p));
}
// Tracked time is every record but a timer start, each holding the time since
// the event before it: a task's total counts the same records.
QString durationSql(Period p, const QString &alias)
{
    return QString(
        QStringLiteral("SELECT strftime(") + format(p) + QStringLiteral(", datetime(eventTime/1000, 'unixepoch')) as ")
        + key(p) + QStringLiteral(", SUM(actualTime) as ") + alias
        + QStringLiteral(" FROM zolt_task_node_record WHERE deleted = 0 AND userId = ? AND eventType != 'startTimer' "
                         "AND actualTime IS NOT NULL AND "
                         "strftime('%Y', datetime(eventTime/1000, 'unixepoch')) = ? GROUP BY ")
        + key(p) + QStringLiteral(" ORDER BY ") + key(p));
}
// A task's records reach it by their own task id, so the timer's runs of the
// whole task count as its item entries do; an item's only through the item.
QString topSql(bool nodes)
{
    const QString select = nodes ? QStringLiteral("tn.uuid as node_id, tn.name AS task_node_name")
                                 : QStringLiteral("t.uuid as task_id, t.name AS task_name");
    const QString from = nodes ? QStringLiteral(
                             "zolt_task_node_record r JOIN zolt_task_node tn ON r.taskNodeId = tn.uuid "
                             "JOIN zolt_task t ON tn.taskId = t.uuid")
                               : QStringLiteral("zolt_task_node_record r JOIN zolt_task t ON r.taskId = t.uuid");
    const QString group = nodes ? QStringLiteral("tn.uuid, tn.name") : QStringLiteral("t.uuid, t.name");
    return QString(QStringLiteral("SELECT ") + select + QStringLiteral(", SUM(r.actualTime) AS total_time FROM ") + from
                   + QStringLiteral(" WHERE r.deleted = 0 AND r.userId = ? AND r.eventType != 'startTimer' AND "
                                    "r.actualTime IS NOT NULL AND t.deleted = 0 AND t.userId = ? AND "
                                    "strftime('%Y', datetime(r.eventTime/1000, 'unixepoch')) = ? GROUP BY ")
                   + group + QStringLiteral(" ORDER BY total_time DESC LIMIT 5"));
}
} // namespace

LocalZoltTaskStatisticService::LocalZoltTaskStatisticService(QString path) : _path(std::move(path)) {}

LocalZoltTaskStatisticService &LocalZoltTaskStatisticService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltTaskStatisticService>::get(
        localUserKey(databasePath), [&] { return new LocalZoltTaskStatisticService(databasePath); });
}

void LocalZoltTaskStatisticService::resetForTesting()
{
    InstanceMap<LocalZoltTaskStatisticService>::reset();
}

// Runs one chart statement and returns its rows under data.totalList with code 200, also when
// there are none. The parameters are taken by value because callers return this coroutine without
// awaiting it, and it has to own the text they built. Periods without rows are absent from the
// list, not present with a zero.
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::totals(QString sqlText, bool withUser, int users, int year)
{
    QList<base::SqlValue> args;
    // users is the number of userId placeholders in the text: with 2 and the year 2024 the bound
    // values are 0, 0, "2024".
    if (withUser)
        for (int i = 0; i < users; ++i)
            args << qint64(0);
    // Bound as text because strftime returns text, and SQLite would not find the integer 2024
    // equal to '2024' here.
    args << QString::number(year);
    const auto rows = co_await queryRows(_path, sqlText, std::move(args));
    base::Json list = base::Json::array();
    for (const base::RowMap &r : rows) {
        base::Json item = base::Json::object();
        // Column aliases become the keys, so a daily count row turns into an object such as
        // {"day_date": "2024-01-01", "task_count": 3}.
        for (qsizetype i = 0; i < r.size(); ++i)
            item[base::toStd(r.keys()[i])] = toJsonValue(r.values()[i]);
        list.push_back(item);
    }
    base::Json data = base::Json::object();
    data["totalList"] = std::move(list);
    ZoltResponse resp;
    resp.code = 200;
    resp.data = std::move(data);
    co_return resp;
}

QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskDailyCountStatistics(int year)
{
    return totals(countSql(Period::Day, QStringLiteral("zolt_task"), QStringLiteral("task_count"), true), true, 1,
                  year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskWeeklyCountStatistics(int year)
{
    // false and 0 belong together: this text has no userId placeholder, so the year is its only
    // bound value.
    return totals(countSql(Period::Week, QStringLiteral("zolt_task"), QStringLiteral("task_count"), false), false, 0,
                  year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskMonthlyCountStatistics(int year)
{
    return totals(countSql(Period::Month, QStringLiteral("zolt_task"), QStringLiteral("task_count"), false), false, 0,
                  year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskItemDailyCountStatistics(int year)
{
    return totals(countSql(Period::Day, QStringLiteral("zolt_task_node"), QStringLiteral("task_node_count"), true),
                  true, 1, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskItemWeeklyCountStatistics(int year)
{
    return totals(countSql(Period::Week, QStringLiteral("zolt_task_node"), QStringLiteral("task_node_count"), false),
                  false, 0, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskItemMonthlyCountStatistics(int year)
{
    return totals(countSql(Period::Month, QStringLiteral("zolt_task_node"), QStringLiteral("task_node_count"), false),
                  false, 0, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskDailyDurationStatistics(int year)
{
    return totals(durationSql(Period::Day, QStringLiteral("day_total")), true, 1, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskWeeklyDurationStatistics(int year)
{
    return totals(durationSql(Period::Week, QStringLiteral("week_total")), true, 1, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskMonthlyDurationStatistics(int year)
{
    return totals(durationSql(Period::Month, QStringLiteral("month_total")), true, 1, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskTop5TaskDurationStatistics(int year)
{
    // topSql checks the userId of the record and of the task, hence two user values.
    return totals(topSql(false), true, 2, year);
}
QCoro::Task<ZoltResponse> LocalZoltTaskStatisticService::queryTaskTop5TaskNodeDurationStatistics(int year)
{
    return totals(topSql(true), true, 2, year);
}

} // namespace local_store
