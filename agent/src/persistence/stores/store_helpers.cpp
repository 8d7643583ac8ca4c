#include "agent/src/persistence/stores/store_helpers.h"

#include "agent/src/persistence/state_error.h"
#include "base/sql/loose_values.h"
#include "base/sql/sql.h"

#include <SQLiteCpp/Database.h>

namespace agent::store_helpers {

StatusCounts countByStatus(SQLite::Database &db, const QString &table, const QString &employeeId,
                           const QStringList &knownStatuses)
{
    StatusCounts counts;
    for (const QString &s : knownStatuses)
        counts.append({s, 0});
    for (const base::RowMap &row : base::sql::query(db, QStringLiteral("SELECT status, COUNT(*) AS cnt FROM ") % table
                                                  % QStringLiteral(" WHERE employee_id = ? AND IFNULL(deleted, 0) != 1 GROUP BY status"),
                                          {employeeId})) {
        const QVariant status = base::sql::toVariant(row.value(QStringLiteral("status")));
        if (status.typeId() != QMetaType::QString)
            throw TypeError(table % QStringLiteral(".status is not text"));
        const qint64 n = base::sql::intOr(row, QStringLiteral("cnt"), 0);
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto &p) { return p.first == status.toString(); });
        if (it != counts.end())
            it->second = n;
        else
            counts.append({status.toString(), n});
    }
    return counts;
}

void reorder(SQLite::Database &db, const QString &table, const QStringList &ids, qint64 nowMs)
{
    base::sql::transaction(db, base::sql::Begin::Immediate, [&] {
        const QString text = QStringLiteral("UPDATE ") % table % QStringLiteral(" SET sort_order = ?, update_time = ? WHERE id = ?");
        for (qsizetype i = 0; i < ids.size(); ++i)
            base::sql::execute(db, text, {qint64(i), nowMs, ids[i]});
    });
}

} // namespace agent::store_helpers
