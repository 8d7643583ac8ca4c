#pragma once

#include "base/sql/row_map.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// The time log of tasks: timer events and work entries, each accounting for
// the milliseconds since the record before it.
class LocalZoltTaskNodeRecordService final
{
public:
    using Record = cloud_client::ZoltTaskNodeRecord;

    static LocalZoltTaskNodeRecordService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<Record> createTaskNodeRecord(Record record);
    QCoro::Task<Record> updateTaskNodeRecord(Record record);
    QCoro::Task<bool> deleteTaskNodeRecord(QString uuid);
    QCoro::Task<QList<Record>> queryTaskNodeRecordList(QString taskUuid);
    // The record with exactly this uuid, whatever its deleted flag.
    QCoro::Task<std::optional<Record>> queryTaskNodeRecord(QString uuid);
    QCoro::Task<std::optional<qint64>> queryTaskActualTime(QString taskUuid);
    QCoro::Task<std::optional<qint64>> queryTaskTodayActualTime(QString taskUuid);
    QCoro::Task<std::optional<qint64>> queryTaskNodeActualTime(QString taskUuid, QString nodeUuid);
    QCoro::Task<void> batchInsertTaskNodeRecords(QList<Record> records);

    // [start, end) of today in the clock's zone, in ms.
    static std::pair<qint64, qint64> todayWindow();

private:
    explicit LocalZoltTaskNodeRecordService(QString path);
    QCoro::Task<std::optional<qint64>> sum(QString where, QList<base::SqlValue> args);
    QCoro::Task<bool> removeRow(QString uuid);
    QCoro::Task<QList<Record>> listOf(QString taskUuid);
    QCoro::Task<std::optional<Record>> recordOf(QString uuid);
    QCoro::Task<void> insertAll(QList<Record> records);

    QString _path;
};

} // namespace local_store
