/*
 * Keeps the journal table zolt_pending_push in step with what has been pushed. After a push,
 * settle removes the entries of rows whose stored version is no newer than the pushed one. For
 * leftovers of earlier runs, nextOwed reads a batch without removing it and forget removes it once
 * pushed, so a batch that is not forgotten comes back on the next call. Each operation does its
 * reads and deletes in a single database job.
 */
#include "app/service/sync/pending_pushes.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/pushed_rows.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/utils/space_util.h"
#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"

#include <SQLiteCpp/Database.h>

#include <QHash>
#include <QSet>

namespace tavrio {

namespace {

// A kind of the registry that keeps its rows in a table.
const DataKind *kindOf(ZoltbakDataType type)
{
    const DataKind &kind = DataKindRegistry::instance().kind(type);
    return kind.table.isEmpty() ? nullptr : &kind;
}

// The way back from a journal entry, which knows its table by name; null when no kind of the
// registry uses that table.
const DataKind *kindOf(const QString &table)
{
    for (const DataKind *kind : DataKindRegistry::instance().kinds()) {
        if (!kind->table.isEmpty() && kind->table == table)
            return kind;
    }
    return nullptr;
}

QString uuidText(const base::Json &row)
{
    auto it = row.find("uuid");
    if (it == row.end() || it->is_null())
        return {};
    // A uuid that is not a string is kept as its JSON text, so a number 7 becomes "7" and can
    // still be matched.
    return it->is_string() ? base::fromStd(it->get<std::string>()) : base::fromStd(it->dump());
}

QString uuidText(const base::RowMap &row)
{
    // Journal columns count when they hold text; another type gives an empty string instead of a
    // throw from std::get.
    const auto value = row.value(QStringLiteral("uuid"));
    return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
}

// Placeholders for an IN list: 3 gives "?,?,?". The number must equal the count of values bound
// for it.
QString marks(qsizetype n)
{
    QStringList out;
    for (qsizetype i = 0; i < n; ++i)
        out << QStringLiteral("?");
    return out.join(u',');
}

// Well under SQLite's limit of bound values.
constexpr qsizetype kChunk = 400;

QCoro::Task<std::shared_ptr<local_store::DatabaseHandle>> databaseOf(const QString &spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    co_return co_await local_store::LocalDatabase::getInstance(path);
}

} // namespace

PendingPushes::Versions PendingPushes::versionsOf(const std::vector<base::Json> &rows)
{
    Versions versions;
    for (const auto &row : rows) {
        const QString uuid = uuidText(row);
        // A row without a uuid cannot be matched to a journal entry, so it is left out.
        if (!uuid.isEmpty())
            versions.append({uuid, ZoltbakRowMergeHelper::rowTime(row)});
    }
    return versions;
}

QCoro::Task<void> PendingPushes::settle(QString spaceId, ZoltbakDataType type, Versions versions)
{
    const DataKind *kind = kindOf(type);
    if (!kind || versions.isEmpty())
        co_return;
    auto db = co_await databaseOf(spaceId);
    // Read and delete in one job: a write of the same row cannot slip between.
    auto job = [kind, versions = std::move(versions)](SQLite::Database &raw) {
        // 900 versions go in slices of 400, 400 and 100, each with its own read and delete.
        for (qsizetype start = 0; start < versions.size(); start += kChunk) {
            QHash<QString, qint64> pushed;
            base::sql::Args ids;
            for (const auto &[uuid, time] : versions.mid(start, kChunk)) {
                // If a uuid comes twice in a slice, its latest pushed time counts.
                pushed[uuid] = std::max(pushed.value(uuid), time);
                ids << uuid;
            }
            // The journal names rows of the kind's table; the push carried the
            // rows its service sends, which may lie in another table.
            QSet<QString> newer;
            QSet<QString> settled;
            // Looked up by p.uuid, the id the pushed row carried, while row.key holds k.uuid, the
            // id the journal uses. The two differ when the service's rows lie in another table.
            const auto stored = readPushedRows(raw, *kind, QStringLiteral("p.uuid IN (") + marks(ids.size()) + u')',
                                               ids);
            for (const PushedRow &row : stored) {
                if (!row.error)
                    (ZoltbakRowMergeHelper::rowTime(row.row) > pushed.value(uuidText(row.row)) ? newer : settled)
                        .insert(row.key);
            }
            // A row no longer stored owes nothing either.
            for (auto it = pushed.constBegin(); it != pushed.constEnd(); ++it)
                settled.insert(it.key());
            // This must come last, because the loop above adds every pushed uuid. If A was pushed
            // at 100 and is now stored at 120, A is in both sets, and the subtraction keeps its
            // entry for the push still to come.
            settled.subtract(newer);
            base::sql::Args done{kind->table};
            for (const QString &key : std::as_const(settled))
                done << key;
            // The table name is always the first value, so a size of 1 means there is no key to
            // delete.
            if (done.size() > 1)
                base::sql::execute(raw,
                                   QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ? AND uuid IN (")
                                       + marks(done.size() - 1) + u')',
                                   done);
        }
    };
    co_await db->run(std::move(job));
}

// The limit also sets how many uuids are bound at once, as neither the row query here nor forget
// splits the list.
QCoro::Task<std::optional<PendingPushes::Owed>> PendingPushes::nextOwed(QString spaceId, int limit)
{
    auto db = co_await databaseOf(spaceId);
    auto job = [limit](SQLite::Database &raw) -> std::optional<Owed> {
        for (;;) {
            // Only what earlier runs left: this run's rows have their pushes on the way.
            const auto first = base::sql::queryFirst(
                raw, QStringLiteral("SELECT tableName FROM zolt_pending_push WHERE seq <= (SELECT startSeq FROM "
                                    "temp.pending_push_mode) ORDER BY seq LIMIT 1"));
            // Also the result when temp.pending_push_mode has no row: the comparison with a null
            // startSeq matches nothing.
            if (!first)
                return std::nullopt;
            const auto tableValue = first->value(QStringLiteral("tableName"));
            const QString table = std::holds_alternative<QString>(tableValue) ? std::get<QString>(tableValue)
                                                                              : QString();
            const DataKind *kind = kindOf(table);
            if (!kind) {
                // Entries for a table that no kind uses can never be pushed. They must go before
                // the loop continues, or the same oldest entry would be found again without end.
                base::sql::execute(raw, QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ?"), {table});
                continue;
            }
            Owed owed{kind->type, table, {}, 0, {}};
            // Grouping folds repeated entries of a row into one. With A at 3 and 7 and B at 4, a
            // limit of 1 gives A with last 7, ordered by its first entry at 3.
            const auto entries = base::sql::query(
                raw,
                QStringLiteral("SELECT uuid, max(seq) AS last FROM zolt_pending_push WHERE tableName = ? AND seq <= "
                               "(SELECT startSeq FROM temp.pending_push_mode) GROUP BY uuid ORDER BY min(seq) LIMIT ?"),
                {table, qint64(limit)});
            for (const base::RowMap &entry : entries) {
                owed.uuids << uuidText(entry);
                const auto last = entry.value(QStringLiteral("last"));
                // The highest entry of the batch becomes the bound for forget. It never passes
                // startSeq, so an entry made during this run outlives the delete.
                if (std::holds_alternative<qint64>(last))
                    owed.upToSeq = std::max(owed.upToSeq, std::get<qint64>(last));
            }
            // The uuids come from the journal here, so the rows are looked up by k.uuid, unlike in
            // settle.
            base::sql::Args ids;
            for (const QString &uuid : std::as_const(owed.uuids))
                ids << uuid;
            // A row no record reads cannot go; its entry goes with the others.
            for (PushedRow &row :
                 readPushedRows(raw, *kind, QStringLiteral("k.uuid IN (") + marks(ids.size()) + u')', ids)) {
                if (!row.error)
                    owed.rows.push_back(std::move(row.row));
            }
            // Rows may be fewer than uuids, or none at all, when rows are gone or unreadable. The
            // caller still has to pass the batch to forget, or the next call returns it again.
            return owed;
        }
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> PendingPushes::forget(QString spaceId, Owed owed)
{
    if (owed.uuids.isEmpty())
        co_return;
    auto db = co_await databaseOf(spaceId);
    auto job = [owed = std::move(owed)](SQLite::Database &raw) {
        // The order follows the placeholders of the statement: table, sequence bound, then the
        // uuids.
        base::sql::Args args{owed.table, owed.upToSeq};
        for (const QString &uuid : owed.uuids)
            args << uuid;
        base::sql::execute(raw,
                           QStringLiteral("DELETE FROM zolt_pending_push WHERE tableName = ? AND seq <= ? "
                                          "AND uuid IN (")
                               + marks(owed.uuids.size()) + u')',
                           args);
    };
    co_await db->run(std::move(job));
}

QCoro::Task<int> PendingPushes::count(QString spaceId)
{
    auto db = co_await databaseOf(spaceId);
    // Counts entries, not rows, and includes those of this run, so a row with two entries counts
    // twice.
    auto job = [](SQLite::Database &raw) { return raw.execAndGet("SELECT count(*) FROM zolt_pending_push").getInt(); };
    co_return co_await db->run(std::move(job));
}

} // namespace tavrio
