/*
 * Keeps a time log in zolt_task_node_record and adds up the milliseconds its rows carry. Creating
 * a record can derive its actualTime from the previous event, and the sum queries later total that
 * column. Inserts and updates turn records into column maps and commit them through a SqlBatch,
 * while deletes and reads run SQL with bound arguments. Lookups, deletes, sums and batch inserts
 * given an empty id or list return a finished task without touching the database; otherwise they
 * pass their arguments to a private coroutine.
 */
#include "local_store/src/services/local_zolt_task_node_record_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"

#include "base/clock.h"

#include <QTimeZone>

namespace local_store {

namespace {
const QString kRecord = QStringLiteral("zolt_task_node_record");

base::DateTime nowTime()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}
} // namespace

LocalZoltTaskNodeRecordService::LocalZoltTaskNodeRecordService(QString path)
    : _path(std::move(path))
{
}

LocalZoltTaskNodeRecordService &LocalZoltTaskNodeRecordService::getInstance(const QString &databasePath)
{
    // The factory captures databasePath by reference, so it may only run before this call returns.
    return InstanceMap<LocalZoltTaskNodeRecordService>::get(localUserKey(databasePath),
                                                            [&] { return new LocalZoltTaskNodeRecordService(databasePath); });
}

void LocalZoltTaskNodeRecordService::resetForTesting()
{
    InstanceMap<LocalZoltTaskNodeRecordService>::reset();
}

std::pair<qint64, qint64> LocalZoltTaskNodeRecordService::todayWindow()
{
    const auto &clock = base::Clock::current();
    // Midnight is taken in the clock's zone and then converted to epoch milliseconds, so it
    // compares directly with stored times. In a UTC+2 zone, 00:00 on 10 May becomes 22:00 UTC on 9
    // May.
    const qint64 start = QDateTime(clock.nowLocal().date(), QTime(0, 0), clock.zone()).toMSecsSinceEpoch();
    return {start, start + qint64(86400) * 1000};
}

QCoro::Task<LocalZoltTaskNodeRecordService::Record> LocalZoltTaskNodeRecordService::createTaskNodeRecord(Record record)
{
    // A single clock reading serves all the defaults below, so a record without times gets
    // identical event, create and update times.
    const auto now = nowTime();
    record.userId = 0;
    if (!record.eventTime)
        record.eventTime = now;
    if (!record.createTime)
        record.createTime = now;
    if (!record.updateTime)
        record.updateTime = now;
    // A duration supplied by the caller is kept. This step dereferences eventTime, so it must stay
    // after the defaults above.
    if (!record.actualTime) {
        // One time log across all tasks: the gap since the latest earlier event.
        const QString text = QStringLiteral("SELECT eventTime FROM zolt_task_node_record WHERE eventTime <= ? ORDER BY eventTime DESC LIMIT 1");
        QList<base::SqlValue> args{record.eventTime->ms()};
        // The lookup runs before the insert, so a new record cannot be found as its own
        // predecessor. With the last event at 10:00:00 and this one at 10:05:00, actualTime
        // becomes 300000. An event at the same millisecond gives 0, and with no earlier event the
        // field stays unset.
        const auto rows = co_await queryRows(_path, text, std::move(args));
        if (!rows.isEmpty())
            if (const auto previous = rows.first().optInt(QStringLiteral("eventTime")))
                record.actualTime = record.eventTime->ms() - *previous;
    }
    SqlBatch batch;
    // With Replace, a record that collides with an existing unique key overwrites that row instead
    // of failing.
    batch.insert(kRecord, ModelConverter::taskNodeRecordToMap(record), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    co_return record;
}

QCoro::Task<LocalZoltTaskNodeRecordService::Record> LocalZoltTaskNodeRecordService::updateTaskNodeRecord(Record record)
{
    // Unlike in createTaskNodeRecord, the caller's updateTime is overwritten, and the returned
    // record carries the new value.
    record.updateTime = nowTime();
    SqlBatch batch;
    batch.update(kRecord, ModelConverter::taskNodeRecordToMap(record), QStringLiteral("uuid = ? AND userId = ?"),
                 {record.uuid.toString(), qint64(0)});
    co_await commitBatch(_path, std::move(batch));
    co_return record;
}

QCoro::Task<bool> LocalZoltTaskNodeRecordService::deleteTaskNodeRecord(QString uuid)
{
    // This is a plain function rather than a coroutine: a body that uses co_await cannot also use
    // return, so the database work sits in removeRow.
    if (uuid.isEmpty())
        return readyTask(false);
    return removeRow(std::move(uuid));
}

QCoro::Task<bool> LocalZoltTaskNodeRecordService::removeRow(QString uuid)
{
    const QString text = QStringLiteral("DELETE FROM zolt_task_node_record WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> args{uuid, qint64(0)};
    co_await executeSql(_path, text, std::move(args));
    // True means that the statement completed, whether or not a row matched.
    co_return true;
}

QCoro::Task<QList<LocalZoltTaskNodeRecordService::Record>> LocalZoltTaskNodeRecordService::queryTaskNodeRecordList(QString taskUuid)
{
    if (taskUuid.isEmpty())
        return readyTask(QList<Record>{});
    return listOf(std::move(taskUuid));
}

QCoro::Task<QList<LocalZoltTaskNodeRecordService::Record>> LocalZoltTaskNodeRecordService::listOf(QString taskUuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_task_node_record WHERE taskId = ? AND userId = ? ORDER BY eventTime ASC");
    QList<base::SqlValue> args{taskUuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Record> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::taskNodeRecordFromMap(r);
    co_return out;
}

QCoro::Task<std::optional<LocalZoltTaskNodeRecordService::Record>> LocalZoltTaskNodeRecordService::queryTaskNodeRecord(QString uuid)
{
    if (uuid.isEmpty())
        return readyTask(std::optional<Record>{});
    return recordOf(std::move(uuid));
}

QCoro::Task<std::optional<LocalZoltTaskNodeRecordService::Record>> LocalZoltTaskNodeRecordService::recordOf(QString uuid)
{
    const QString text = QStringLiteral("SELECT * FROM zolt_task_node_record WHERE uuid = ? AND userId = ? LIMIT 1");
    QList<base::SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(_path, text, std::move(args));
    // An unknown uuid gives the same nullopt as an empty one.
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return ModelConverter::taskNodeRecordFromMap(rows.first());
}

// The condition is pasted into the SQL text, so it must be fixed text with one marker for each
// entry of args, in the same order. SUM over no rows is NULL, which COALESCE turns into 0; a
// nullopt total therefore comes from the callers' empty-id checks, not from here.
QCoro::Task<std::optional<qint64>> LocalZoltTaskNodeRecordService::sum(QString where, QList<base::SqlValue> args)
{
    const QString text = QString(QStringLiteral("SELECT COALESCE(SUM(actualTime), 0) AS total FROM zolt_task_node_record WHERE ") + where);
    const auto rows = co_await queryRows(_path, text, std::move(args));
    co_return rows.isEmpty() ? 0 : rows.first().optInt(QStringLiteral("total")).value_or(0);
}

QCoro::Task<std::optional<qint64>> LocalZoltTaskNodeRecordService::queryTaskActualTime(QString taskUuid)
{
    if (taskUuid.isEmpty())
        return readyTask(std::optional<qint64>{});
    // Rows of the three timer event types do not count here. A pauseTimer row of 600000 and a work
    // entry of 300000 give 300000.
    return sum(QStringLiteral("taskId = ? AND userId = ? AND eventType NOT IN (?, ?, ?)"),
               {taskUuid, qint64(0), QStringLiteral("startTimer"), QStringLiteral("stopTimer"), QStringLiteral("pauseTimer")});
}

QCoro::Task<std::optional<qint64>> LocalZoltTaskNodeRecordService::queryTaskTodayActualTime(QString taskUuid)
{
    if (taskUuid.isEmpty())
        return readyTask(std::optional<qint64>{});
    const auto [start, end] = todayWindow();
    // The day is decided by createTime, not eventTime. startTimer rows are left out because the
    // duration derived for them is the gap before the timer started.
    return sum(QStringLiteral("taskId = ? AND userId = ? AND eventType != ? AND createTime >= ? AND createTime < ?"),
               {taskUuid, qint64(0), QStringLiteral("startTimer"), start, end});
}

QCoro::Task<std::optional<qint64>> LocalZoltTaskNodeRecordService::queryTaskNodeActualTime(QString taskUuid, QString nodeUuid)
{
    if (taskUuid.isEmpty() || nodeUuid.isEmpty())
        return readyTask(std::optional<qint64>{});
    return sum(QStringLiteral("taskId = ? AND taskNodeId = ? AND userId = ? AND eventType != ?"),
               {taskUuid, nodeUuid, qint64(0), QStringLiteral("startTimer")});
}

QCoro::Task<void> LocalZoltTaskNodeRecordService::batchInsertTaskNodeRecords(QList<Record> records)
{
    if (records.isEmpty())
        return doneTask();
    return insertAll(std::move(records));
}

QCoro::Task<void> LocalZoltTaskNodeRecordService::insertAll(QList<Record> records)
{
    // Records in one batch share this timestamp wherever they lack their own.
    const auto now = nowTime();
    SqlBatch batch;
    batch.markReceived();
    // Only missing times are filled in. No actualTime is derived here, so each record keeps the
    // duration it arrived with, or none.
    for (Record &r : records) {
        r.userId = 0;
        if (!r.eventTime)
            r.eventTime = now;
        if (!r.createTime)
            r.createTime = now;
        if (!r.updateTime)
            r.updateTime = now;
        batch.insert(kRecord, ModelConverter::taskNodeRecordToMap(r), base::sql::Conflict::Replace);
    }
    // The rows go out in one commit, after the loop has prepared every record.
    co_await commitBatch(_path, std::move(batch));
}

} // namespace local_store
