#pragma once



#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

namespace SQLite {
class Database;
}

// Steps shared by the todo and spec stores, run inside a job on the file's thread.
namespace agent::store_helpers {

// Status -> count in a fixed order: the known statuses first (0 when absent),
// then any other status found.
using StatusCounts = QList<QPair<QString, qint64>>;
StatusCounts countByStatus(SQLite::Database &db, const QString &table, const QString &employeeId,
                           const QStringList &knownStatuses);

// sort_order = position, one update_time, all in one transaction: a failure
// leaves every row as it was.
void reorder(SQLite::Database &db, const QString &table, const QStringList &ids, qint64 nowMs);

// The merge of records from another device where a deletion on either side
// wins: the record to write, or nothing.
template<typename E>
std::optional<E> mergeDeletionWins(const std::optional<E> &local, const E &incoming)
{
    if (!local)
        return incoming;
    const int merged = (local->deleted == 1 || incoming.deleted == 1) ? 1 : 0;
    const bool newer = incoming.updateTime > local->updateTime;
    if (!newer && merged == local->deleted)
        return std::nullopt;
    return (newer ? incoming : *local).copyWith(merged);
}

} // namespace agent::store_helpers
