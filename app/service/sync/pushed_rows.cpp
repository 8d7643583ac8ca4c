/*
 * Reads a kind's stored rows in the shape its service pushes, for callers that supply the filter
 * and paging as SQL. In those fragments k is the side that gives the key and p the side whose
 * columns are pushed. A row that fails to convert comes back with its error set.
 */
#include "app/service/sync/pushed_rows.h"

#include "base/error.h"

#include <stdexcept>

namespace tavrio {

namespace {

const QString kKeyColumn = QStringLiteral("_pushedKey");

} // namespace

std::vector<PushedRow> readPushedRows(SQLite::Database &db, const DataKind &kind, const QString &where,
                                      const base::sql::Args &args, const QString &tail)
{
    if (!kind.record || !kind.record->pushed || kind.table.isEmpty())
        throw std::logic_error("data kind without pushed rows: " + kind.wireName.toStdString());
    QString sql = QStringLiteral("SELECT k.uuid AS ") + kKeyColumn + QStringLiteral(", p.* ") + kind.pushedFromClause();
    // Values bind by position, so args must list those of the filter before those of the tail.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    if (!tail.isEmpty())
        sql += u' ' + tail;
    std::vector<PushedRow> out;
    base::sql::forEachRow(db, sql, args, [&](const base::RowMap &stored) {
        base::RowMap row = stored;
        PushedRow pushed;
        pushed.key = std::holds_alternative<QString>(row.value(kKeyColumn)) ? std::get<QString>(row.value(kKeyColumn))
                                                                            : QString();
        // The helper column is no part of the stored row and must not reach the record's
        // conversion.
        row.remove(kKeyColumn);
        // One row that no record reads must not keep the others from going.
        try {
            pushed.row = kind.record->pushed(row);
        } catch (const std::exception &e) {
            pushed.error = base::errorMessage(e);
        }
        // Failed rows are added too, which keeps the result size equal to the rows read;
        // lostBlockRows relies on that to see whether a page was full.
        out.push_back(std::move(pushed));
    });
    return out;
}

} // namespace tavrio
