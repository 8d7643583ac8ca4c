/*
 * Stores link sets and their links, all under user id 0, and keeps each set's counters in step
 * with its live links. A write that can change which links are live in a set is followed by
 * recountLinkSets, which derives the counters from the link rows instead of adding or subtracting.
 * Deletes only mark rows, so reads filter on deleted = 0. Rows from other devices go through
 * insertReceived, which stores them unstamped and also deletes links that end up in a deleted set.
 * The order matters there: sets are looked up before the write and counted after it.
 */
#include "local_store/src/services/local_zolt_link_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/pending_push_journal.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"

#include "base/clock.h"

#include <SQLiteCpp/Database.h>

#include <QSet>

namespace local_store {

namespace {
const QString kSet = QStringLiteral("zolt_link_set");
const QString kLink = QStringLiteral("zolt_link");

// Prepares a record made on this device. A time the caller set is kept, so a record that is also
// sent elsewhere can carry the same times in both places.
template<typename Record>
void stampNew(Record &r)
{
    r.userId = 0;
    const auto now = base::DateTime::fromMs(base::Clock::current().nowMs());
    if (!r.createTime)
        r.createTime = now;
    if (!r.updateTime)
        r.updateTime = now;
}

// Finds a row that is not deleted, or gives nullopt. The table name is joined into the SQL text,
// so pass only the constants kSet and kLink, never outside text.
QCoro::Task<std::optional<base::RowMap>> liveRow(QString path, QString table, QString uuid)
{
    const QString text = QString(QStringLiteral("SELECT * FROM ") + table
                                 + QStringLiteral(" WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1"));
    QList<base::SqlValue> args{uuid, qint64(0)};
    const auto rows = co_await queryRows(path, text, std::move(args));
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

// A set's counters follow its live links: the total and one per link type.
// They are derived here from rows every device holds, so they never enter
// the change log and never move the set's update time.
QCoro::Task<void> recountLinkSets(QString path, QStringList setIds)
{
    // Links without a set reach this function as an empty id, and the same set may be named
    // several times; both are dropped so that each set is counted once.
    setIds.removeAll(QString());
    setIds.removeDuplicates();
    if (setIds.isEmpty())
        co_return;
    auto db = co_await LocalDatabase::getInstance(path);
    auto job = [setIds](SQLite::Database &raw) {
        // The %1 takes an extra condition: empty for linkCount, or for example " AND l.type =
        // 'note'" for noteCount. A link of a type not listed below counts in the total only.
        static const QString count = QStringLiteral(
            "(SELECT COUNT(*) FROM zolt_link l WHERE l.linkSetId = zolt_link_set.uuid AND l.deleted = 0 AND l.userId = 0%1)");
        const auto ofType = [](const char *type) {
            return count.arg(QStringLiteral(" AND l.type = '") + QLatin1String(type) + u'\'');
        };
        const QString text = QStringLiteral("UPDATE zolt_link_set SET linkCount = ") + count.arg(QString())
                             + QStringLiteral(", noteCount = ") + ofType("note") + QStringLiteral(", docCount = ") + ofType("doc")
                             + QStringLiteral(", docNodeCount = ") + ofType("docNode") + QStringLiteral(", taskCount = ")
                             + ofType("task") + QStringLiteral(", taskNodeCount = ") + ofType("taskNode")
                             + QStringLiteral(", fileCount = ") + ofType("file") + QStringLiteral(", urlCount = ")
                             + ofType("url") + QStringLiteral(" WHERE uuid = ? AND userId = 0");
        // Must be alive before the first update and until the last, since it marks the writes made
        // on this connection as received ones. Without it the recount would enter the change log.
        PendingPushJournal::ReceivedWrites derived(raw);
        // One transaction for the sets, so a failure does not leave some recounted and others not.
        base::sql::transaction(raw, [&] {
            for (const QString &id : setIds)
                base::sql::execute(raw, text, {id});
        });
    };
    co_await db->run(std::move(job));
}

// The sets that hold these links now.
QCoro::Task<QStringList> setsHolding(QString path, QStringList linkIds)
{
    // Keeps the number of bound values per statement bounded: 1200 ids are asked for in runs of
    // 500, 500 and 200.
    constexpr qsizetype kChunk = 500;
    QStringList sets;
    for (qsizetype at = 0; at < linkIds.size(); at += kChunk) {
        QList<base::SqlValue> args;
        for (const QString &id : linkIds.mid(at, kChunk))
            args.append(id);
        const QString text = QStringLiteral("SELECT DISTINCT linkSetId FROM zolt_link WHERE uuid IN (")
                             + base::sql::placeholders(args.size()) + u')';
        // The text was built from args.size() before args is moved away here. DISTINCT works
        // within one run only, so a set may appear twice in the result; recountLinkSets removes
        // the repeats.
        for (const base::RowMap &row : co_await queryRows(path, text, std::move(args)))
            sets.append(row.optText(QStringLiteral("linkSetId")).value_or(QString()));
    }
    co_return sets;
}

// Received rows, stored as they are, with the links they leave in a deleted
// set: a set deleted on another device comes without its links, which that
// device deleted with it; a link made before the delete may come after it.
// `column` names the links: by their set ("linkSetId") or by their own uuid.
template<typename Record, typename Encode>
QCoro::Task<void> insertReceived(const QString &path, const QString &table, QList<Record> records, Encode encode,
                                 const QString &column)
{
    // The path, table and column come in by reference, so callers must co_await this in the same
    // expression and not keep the task for later.
    SqlBatch batch;
    batch.markReceived();
    QStringList ids;
    // The inserts are queued ahead of the updates below, so those updates already see the received
    // rows, whether a deleted set or a link has just come in.
    for (Record &r : records) {
        r.userId = 0;
        ids.append(r.uuid.toString());
        batch.insert(table, encode(r), base::sql::Conflict::Replace);
    }
    // Used only as a fallback, for a deleted set that came without a delete time.
    const qint64 now = base::Clock::current().nowMs();
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < ids.size(); at += kChunk) {
        const QStringList part = ids.mid(at, kChunk);
        // The time goes first because its placeholder, inside COALESCE, stands before the IN list.
        // A full run of 500 ids therefore binds 501 values.
        base::sql::Args args{now};
        for (const QString &id : part)
            args << id;
        // As deleteLinkSet does: the set's delete time, links deleted earlier keep theirs.
        batch.execute(QStringLiteral("UPDATE zolt_link SET deleted = 1, deleteTime = (SELECT COALESCE(s.deleteTime, ?) "
                                     "FROM zolt_link_set s WHERE s.uuid = zolt_link.linkSetId AND s.userId = 0 LIMIT 1) "
                                     "WHERE ")
                          + column + QStringLiteral(" IN (") + base::sql::placeholders(part.size())
                          + QStringLiteral(") AND deleted = 0 AND userId = 0 AND linkSetId IN (SELECT uuid FROM "
                                           "zolt_link_set WHERE deleted = 1 AND userId = 0)"),
                      args);
    }
    co_await commitBatch(path, std::move(batch));
}
} // namespace

LocalZoltLinkService::LocalZoltLinkService(QString path)
    : _path(std::move(path))
{
}

LocalZoltLinkService &LocalZoltLinkService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalZoltLinkService>::get(localUserKey(databasePath), [&] { return new LocalZoltLinkService(databasePath); });
}

void LocalZoltLinkService::resetForTesting()
{
    InstanceMap<LocalZoltLinkService>::reset();
}

QCoro::Task<LocalZoltLinkService::LinkSet> LocalZoltLinkService::createLinkSet(LinkSet set)
{
    stampNew(set);
    SqlBatch batch;
    // Replace lets a set with an already stored uuid be written again instead of failing.
    batch.insert(kSet, ModelConverter::linkSetToMap(set), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    // Links naming this set may be stored already, so even a new set is counted. The counters are
    // corrected in the row only; the copy returned below still has the caller's values.
    co_await recountLinkSets(_path, {set.uuid.toString()});
    co_return set;
}

QCoro::Task<void> LocalZoltLinkService::updateLinkSet(LinkSet set)
{
    set.userId = 0;
    // A caller that pushes the edit stamps it first, so both copies carry one time.
    if (!set.updateTime)
        set.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    SqlBatch batch;
    // The whole record is written, so fields the caller left unset do not keep their stored values
    // by this call's doing; pass a complete set.
    batch.update(kSet, ModelConverter::linkSetToMap(set), QStringLiteral("uuid = ? AND userId = ?"), {set.uuid.toString(), qint64(0)});
    co_await commitBatch(_path, std::move(batch));
    // The caller's copy may hold counters older than its links.
    co_await recountLinkSets(_path, {set.uuid.toString()});
}

QCoro::Task<void> LocalZoltLinkService::deleteLinkSet(QString uuid)
{
    const qint64 now = base::Clock::current().nowMs();
    // The deleted = 0 condition spares links deleted earlier, which keep their own delete time.
    // Links deleted now share the set's time exactly, because `now` is read once for both
    // statements.
    const QString links = QStringLiteral("UPDATE zolt_link SET deleted = 1, deleteTime = ? WHERE linkSetId = ? AND deleted = 0 AND userId = ?");
    QList<base::SqlValue> linkArgs{now, uuid, qint64(0)};
    co_await executeSql(_path, links, std::move(linkArgs));
    const QString set = QStringLiteral("UPDATE zolt_link_set SET deleted = 1, deleteTime = ? WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> setArgs{now, uuid, qint64(0)};
    co_await executeSql(_path, set, std::move(setArgs));
}

QCoro::Task<std::optional<LocalZoltLinkService::LinkSet>> LocalZoltLinkService::queryLinkSet(QString uuid)
{
    const auto row = co_await liveRow(_path, kSet, uuid);
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::linkSetFromMap(*row);
}

QCoro::Task<QList<LocalZoltLinkService::LinkSet>> LocalZoltLinkService::queryLinkSetList(QString keyword, QStringList tagTexts,
                                                                                        std::optional<qint64> beforeTime)
{
    // Each condition appends its placeholder and its value together. Keep the two in the same
    // order when adding a filter, since the values are bound by position.
    QString text = QStringLiteral("SELECT * FROM zolt_link_set WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{qint64(0)};
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')");
        // The same pattern is bound twice, once for the title and once for the description.
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!tagTexts.isEmpty()) {
        QStringList likes;
        // The terms are joined with AND, so a set must match every tag text given, not just one.
        for (const QString &t : tagTexts) {
            likes << QStringLiteral("tags LIKE ? ESCAPE '\\'");
            args << likePattern(t);
        }
        text += QString(QStringLiteral(" AND (") + likes.join(QStringLiteral(" AND ")) + QStringLiteral(")"));
    }
    // The comparison is strict: a set created at exactly beforeTime is left out, so the last time
    // of one page can start the next without repeating that row.
    if (beforeTime) {
        text += QStringLiteral(" AND createTime < ?");
        args << *beforeTime;
    }
    text += QStringLiteral(" ORDER BY top DESC, createTime DESC LIMIT 500");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<LinkSet> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::linkSetFromMap(r);
    co_return out;
}

QCoro::Task<LocalZoltLinkService::Link> LocalZoltLinkService::createLink(Link link)
{
    stampNew(link);
    SqlBatch batch;
    batch.insert(kLink, ModelConverter::linkToMap(link), base::sql::Conflict::Replace);
    co_await commitBatch(_path, std::move(batch));
    // A link without a set passes an empty id, which the recount drops.
    co_await recountLinkSets(_path, {link.linkSetId.value_or(QString())});
    co_return link;
}

QCoro::Task<void> LocalZoltLinkService::deleteLink(QString uuid)
{
    // Read before the delete, because liveRow finds only rows that are not deleted and the set's
    // id would be out of its reach afterwards. When no live link is found, no counter can change
    // and the recount is skipped.
    const auto live = co_await liveRow(_path, kLink, uuid);
    const QString text = QStringLiteral("UPDATE zolt_link SET deleted = 1, deleteTime = ? WHERE uuid = ? AND userId = ?");
    QList<base::SqlValue> args{base::Clock::current().nowMs(), uuid, qint64(0)};
    co_await executeSql(_path, text, std::move(args));
    if (live)
        co_await recountLinkSets(_path, {live->optText(QStringLiteral("linkSetId")).value_or(QString())});
}

QCoro::Task<std::optional<LocalZoltLinkService::Link>> LocalZoltLinkService::queryLink(QString uuid)
{
    const auto row = co_await liveRow(_path, kLink, uuid);
    if (!row)
        co_return std::nullopt;
    co_return ModelConverter::linkFromMap(*row);
}

QCoro::Task<QList<LocalZoltLinkService::Link>> LocalZoltLinkService::queryLinkList(QString linkSetUuid, QString keyword)
{
    QString text = QStringLiteral("SELECT * FROM zolt_link WHERE linkSetId = ? AND deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{linkSetUuid, qint64(0)};
    if (!keyword.isEmpty()) {
        text += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR description LIKE ? ESCAPE '\\')");
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    // Links with the same orderIndex fall back to newest first.
    text += QStringLiteral(" ORDER BY orderIndex ASC, createTime DESC");
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Link> out;
    for (const base::RowMap &r : rows)
        out << ModelConverter::linkFromMap(r);
    co_return out;
}

QCoro::Task<void> LocalZoltLinkService::batchInsertLinkSets(QList<LinkSet> sets)
{
    QStringList ids;
    // The ids are collected first because the list itself is moved into insertReceived.
    for (const LinkSet &set : std::as_const(sets))
        ids.append(set.uuid.toString());
    if (sets.isEmpty())
        co_return;
    // The ids collected inside are set uuids here, so links are matched by linkSetId: a set that
    // arrives deleted takes its live links along.
    co_await insertReceived(_path, kSet, std::move(sets), &ModelConverter::linkSetToMap, QStringLiteral("linkSetId"));
    // The counters that came with a set are those of its sender's links.
    co_await recountLinkSets(_path, std::move(ids));
}

QCoro::Task<void> LocalZoltLinkService::batchInsertLinks(QList<Link> links)
{
    if (links.isEmpty())
        co_return;
    // These are the sets the links will belong to after the write.
    QStringList sets;
    for (const Link &link : std::as_const(links))
        sets.append(link.linkSetId.value_or(QString()));
    // A link may also move between sets: the set it leaves is counted again too.
    QStringList ids;
    for (const Link &link : std::as_const(links))
        ids.append(link.uuid.toString());
    // Has to run before the insert, which overwrites linkSetId. For a link moving from set A to
    // set B the list becomes B and A, and both counters come out right.
    sets += co_await setsHolding(_path, std::move(ids));
    // Here the ids are the links' own uuids, so only the received links are checked against
    // deleted sets, not their neighbours.
    co_await insertReceived(_path, kLink, std::move(links), &ModelConverter::linkToMap, QStringLiteral("uuid"));
    co_await recountLinkSets(_path, std::move(sets));
}

} // namespace local_store
