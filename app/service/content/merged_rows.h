#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace tavrio::content {

// The received rows of one kind that win over the stored ones, already in the
// shape this device's records read. Call it under the service's merge lock.
QCoro::Task<std::vector<base::Json>> mergeWinners(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows);

// The two steps of mergeWinners, for a service that lets the next batch merge
// into the merge store while this one is written to its table. The second
// step reads the table's times: it must follow the write of the batch before.
struct MergedBatch
{
    // The rows that changed the merge store, in the shape this device's
    // records read, with the uuid and row time each had as merged.
    std::vector<base::Json> rows;
    QStringList uuids;
    std::vector<qint64> times;
    std::vector<base::Json> replacedLocal;
};
QCoro::Task<MergedBatch> mergeIntoStore(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows);
QCoro::Task<std::vector<base::Json>> winnersOf(QString spaceId, ZoltbakDataType type, MergedBatch batch);

// The records read from rows, in order.
template <typename Record>
QList<Record> recordsOf(const std::vector<base::Json> &rows)
{
    QList<Record> records;
    records.reserve(qsizetype(rows.size()));
    for (const auto &row : rows)
        records.append(Record::fromJson(row));
    return records;
}

} // namespace tavrio::content
