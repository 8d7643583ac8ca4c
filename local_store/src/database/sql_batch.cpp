#include "local_store/src/database/sql_batch.h"

#include "base/sql/statement.h"
#include "local_store/src/database/pending_push_journal.h"

#include <optional>
#include <unordered_map>

namespace local_store {

using base::sql::Args;
using base::sql::Conflict;
using base::sql::quoted;

SqlBatch::SqlBatch() = default;
SqlBatch::~SqlBatch() = default;
SqlBatch::SqlBatch(const SqlBatch &) = default;
SqlBatch &SqlBatch::operator=(const SqlBatch &) = default;
SqlBatch::SqlBatch(SqlBatch &&) noexcept = default;
SqlBatch &SqlBatch::operator=(SqlBatch &&) noexcept = default;

void SqlBatch::append(const QString &sqlText, Args args)
{
    if (_ops.isEmpty() || sqlText != _lastSql) {
        _lastSql = sqlText;
        _ops.append({std::make_shared<const std::string>(sqlText.toStdString()), std::move(args)});
    } else {
        _ops.append({_ops.last().sql, std::move(args)});
    }
}

void SqlBatch::insert(const QString &table, const base::RowMap &row, Conflict conflict)
{
    QStringList keys = row.keys();
    if (!_ops.isEmpty() && conflict == _lastConflict && table == _lastTable && keys == _lastKeys) {
        _ops.append({_ops.last().sql, row.values()});
        return;
    }
    append(base::sql::insertSql(table, keys, conflict), row.values());
    _lastTable = table;
    _lastKeys = std::move(keys);
    _lastConflict = conflict;
}

void SqlBatch::insertUnlessNewer(const QString &table, const base::RowMap &row)
{
    const QString uuid = QStringLiteral("uuid");
    const QString time = QStringLiteral("updateTime");
    const QStringList keys = row.keys();
    if (!keys.contains(uuid) || !keys.contains(time)) {
        insert(table, row, Conflict::Replace);
        return;
    }
    QStringList names;
    QStringList marks;
    for (const QString &c : keys) {
        names.append(quoted(c));
        marks.append(QStringLiteral("?"));
    }
    const QString text = QStringLiteral("INSERT OR REPLACE INTO ") + table + QStringLiteral(" (")
                         + names.join(QStringLiteral(", ")) + QStringLiteral(") SELECT ")
                         + marks.join(QStringLiteral(", ")) + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM ")
                         + table + QStringLiteral(" WHERE ") + quoted(uuid) + QStringLiteral(" = ? AND ") + quoted(time)
                         + QStringLiteral(" > ?)");
    append(text, row.values() + Args{row.value(uuid), row.value(time)});
    // The next plain insert builds its own statement.
    _lastTable.clear();
}

void SqlBatch::update(const QString &table, const base::RowMap &values, const QString &where, const Args &whereArgs)
{
    append(base::sql::updateSql(table, values.keys(), where), values.values() + whereArgs);
    // An insert after it is no longer the last op and builds its own statement.
    _lastTable.clear();
}

void SqlBatch::execute(const QString &sqlText, const Args &args)
{
    append(sqlText, args);
    _lastTable.clear();
}

void SqlBatch::commit(SQLite::Database &db) const
{
    std::optional<PendingPushJournal::ReceivedWrites> received;
    if (_received)
        received.emplace(db);
    base::sql::transaction(db, [&] {
        std::unordered_map<const std::string *, std::unique_ptr<base::sql::Statement>> prepared;
        const std::string *lastSql = nullptr;
        base::sql::Statement *st = nullptr;
        for (const Op &op : _ops) {
            if (op.sql.get() != lastSql) {
                auto it = prepared.find(op.sql.get());
                if (it == prepared.end())
                    it = prepared.emplace(op.sql.get(), std::make_unique<base::sql::Statement>(db, *op.sql)).first;
                st = it->second.get();
                lastSql = op.sql.get();
            }
            st->bind(op.args);
            st->step();
            st->reset();
        }
    });
}

} // namespace local_store
