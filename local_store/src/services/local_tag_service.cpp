/*
 * Stores tags and their links to notes, tasks and document entries in SQLite, next to the
 * comma-separated tags text that each entity row carries itself. Each database operation is a job
 * passed to LocalDatabase::run, and the helpers at the top work inside such a job on the raw
 * connection. Tags and relations are mostly deleted by setting a flag, so adding one again revives
 * the old row and its uuid. Rows received from elsewhere may instead merge two tags of one name,
 * which moves the links and removes the losing row. Two locks, one for tags and one for relations,
 * serialize the local edits that take them.
 */
#include "local_store/src/services/local_tag_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/pending_push_journal.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"

#include "base/clock.h"
#include "base/json_util.h"

#include <SQLiteCpp/Database.h>

#include <QHash>
#include <QUuid>

#include <limits>
#include <stdexcept>

namespace local_store {

namespace {
const QString kTag = QStringLiteral("zolt_tag");
const QString kRelation = QStringLiteral("zolt_tag_relation");

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<ZoltTag> liveTagByName(SQLite::Database &db, const QString &name)
{
    auto row = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM zolt_tag WHERE name = ? AND deleted = 0 LIMIT 1"), {name});
    if (!row)
        return std::nullopt;
    return ZoltTag::fromMap(*row);
}

// Of two rows holding one name, the one every device keeps: the earlier
// made, then the smaller uuid, so devices that merge the pair in either
// order end with the same row.
bool keptBefore(const ZoltTag &a, const ZoltTag &b)
{
    // A missing create time counts as the latest possible, so a dated row wins over an undated
    // one. With times 100 and 200 the first row is kept; with equal or two missing times the
    // smaller uuid decides.
    const qint64 ta = a.createTime ? a.createTime->ms() : std::numeric_limits<qint64>::max();
    const qint64 tb = b.createTime ? b.createTime->ms() : std::numeric_limits<qint64>::max();
    return ta != tb ? ta < tb : a.uuid < b.uuid;
}

// Moves every relation and child of `from` onto `to`; a target linked to
// both keeps one relation, live when either was.
void moveTagLinks(SQLite::Database &db, const QString &from, const QString &to)
{
    // This has to run while both relations still exist. If `from` has a live link to a note and
    // `to` has a deleted one, the `to` link is revived here; otherwise the next update would skip
    // the live link as a duplicate, the delete after it would drop it, and the note would lose its
    // tag.
    base::sql::execute(db, QStringLiteral("UPDATE zolt_tag_relation SET deleted = 0 WHERE tagUuid = ? AND deleted = 1 AND EXISTS "
                                          "(SELECT 1 FROM zolt_tag_relation o WHERE o.tagUuid = ? AND o.deleted = 0 "
                                          "AND o.targetType = zolt_tag_relation.targetType AND o.targetId = zolt_tag_relation.targetId)"),
                       {to, from});
    // OR IGNORE leaves a relation under `from` when `to` already has one for the same target,
    // instead of failing the whole statement.
    base::sql::execute(db, QStringLiteral("UPDATE OR IGNORE zolt_tag_relation SET tagUuid = ? WHERE tagUuid = ?"), {to, from});
    // What is left under `from` now is only the duplicates skipped above, and their live state has
    // already been carried over.
    base::sql::execute(db, QStringLiteral("DELETE FROM zolt_tag_relation WHERE tagUuid = ?"), {from});
    base::sql::execute(db, QStringLiteral("UPDATE zolt_tag SET parentId = ? WHERE parentId = ?"), {to, from});
}

// A tag row from elsewhere. Names are unique, so a row whose name another
// uuid holds here would replace that row and cut its links: the two become
// one tag instead, and the links of both reach it.
void storeReceivedTag(SQLite::Database &db, const ZoltTag &tag)
{
    // There is no filter on deleted, because a deleted row holds its name just as a live one does.
    const auto held = base::sql::queryFirst(db, QStringLiteral("SELECT * FROM zolt_tag WHERE name = ? AND uuid <> ? LIMIT 1"),
                                            {tag.name, tag.uuid});
    if (!held) {
        // No other uuid holds the name, so Replace can only overwrite this tag's own earlier row
        // or add a new one.
        const base::RowMap row = tag.toMap();
        base::sql::execute(db, base::sql::insertSql(kTag, row.keys(), base::sql::Conflict::Replace), row.values());
        return;
    }
    // Example: the row here was made at 100 and the incoming one at 50. The incoming tag is kept,
    // the links of the local uuid move to it, the local row is deleted and the incoming row is
    // written.
    const ZoltTag other = ZoltTag::fromMap(*held);
    const bool incomingKept = keptBefore(tag, other);
    ZoltTag kept = incomingKept ? tag : other;
    const QString dropped = incomingKept ? other.uuid : tag.uuid;
    // A tag still live on either side stays live: its links are in use there.
    kept.deleted = tag.deleted && other.deleted;
    // A delete time left over from the deleted side would contradict the live state.
    if (!kept.deleted)
        kept.deleteTime.reset();
    // A missing time loses to a present one, and the result is empty only when both are.
    const auto later = [](const std::optional<base::DateTime> &a, const std::optional<base::DateTime> &b) {
        return !a ? b : !b ? a : (a->ms() >= b->ms() ? a : b);
    };
    kept.updateTime = later(tag.updateTime, other.updateTime);
    // The links move before the dropped row goes, and the dropped row goes before the kept one is
    // written, so the name is free by then and no relation is left pointing at the dropped uuid.
    moveTagLinks(db, dropped, kept.uuid);
    // The incoming uuid may also name a row here under its old name.
    base::sql::execute(db, QStringLiteral("DELETE FROM zolt_tag WHERE uuid = ?"), {dropped});
    const base::RowMap row = kept.toMap();
    base::sql::execute(db, base::sql::insertSql(kTag, row.keys(), base::sql::Conflict::Replace), row.values());
}

// Stores `tag` under the live row holding its name when there is one, else as a
// new row; one job, so the lookup and the write see the same rows.
ZoltTag storeTag(SQLite::Database &raw, const ZoltTag &tag, const base::DateTime &now)
{
    // The caller's uuid gives way to the stored one, so callers must go on with the returned tag
    // and not with the one they passed in.
    if (auto found = liveTagByName(raw, tag.name)) {
        ZoltTag stored = tag;
        stored.uuid = found->uuid;
        stored.updateTime = now;
        base::sql::update(raw, kTag, stored.toMap(), QStringLiteral("uuid = ?"), {stored.uuid});
        return stored;
    }
    ZoltTag fresh = tag;
    fresh.createTime = now;
    fresh.updateTime = now;
    const base::RowMap row = fresh.toMap();
    // Ignore turns a conflict into zero changed rows instead of an error. As no live row held the
    // name a moment ago, zero usually means that a deleted row still holds it.
    if (base::sql::execute(raw, base::sql::insertSql(kTag, row.keys(), base::sql::Conflict::Ignore), row.values()) > 0)
        return fresh;
    if (auto found = liveTagByName(raw, tag.name)) {
        ZoltTag stored = tag;
        stored.uuid = found->uuid;
        stored.updateTime = now;
        return stored;
    }
    // Only a deleted row holds the name: bring it back under its own uuid,
    // so relations made with the returned tag point at a stored row.
    auto dead = base::sql::queryFirst(
        raw, QStringLiteral("SELECT uuid, createTime FROM zolt_tag WHERE name = ? LIMIT 1"), {tag.name});
    // The insert can also be ignored for a conflict other than the name. Then there is no row to
    // revive and no valid uuid to return.
    if (!dead)
        throw std::runtime_error("tag insert ignored without a row holding the name");
    ZoltTag revived = tag;
    revived.uuid = dead->requireText(QStringLiteral("uuid"));
    revived.deleted = false;
    revived.createTime = tag.createTime ? tag.createTime : std::optional<base::DateTime>(now);
    revived.updateTime = now;
    base::sql::update(raw, kTag, revived.toMap(), QStringLiteral("uuid = ?"), {revived.uuid});
    return revived;
}

// Links the tag to the target, bringing back a link taken off before.
void linkTag(SQLite::Database &raw, const QString &tagUuid, const QString &targetType, const QString &targetId,
             qint64 now)
{
    // Deleted links are looked up too. A tag and target pair has one row at most, so a link taken
    // off earlier must be revived rather than inserted again.
    auto row = base::sql::queryFirst(
        raw,
        QStringLiteral(
            "SELECT uuid, deleted FROM zolt_tag_relation WHERE tagUuid = ? AND targetType = ? AND targetId = ?"),
        {tagUuid, targetType, targetId});
    if (!row) {
        const base::RowMap insert{{QStringLiteral("uuid"), newUuid()},        {QStringLiteral("tagUuid"), tagUuid},
                                  {QStringLiteral("targetType"), targetType}, {QStringLiteral("targetId"), targetId},
                                  {QStringLiteral("deleted"), qint64(0)},     {QStringLiteral("createTime"), now}};
        base::sql::execute(raw, base::sql::insertSql(kRelation, insert.keys(), base::sql::Conflict::Ignore),
                           insert.values());
        return;
    }
    // A missing flag is read as deleted, so the row is set live. A link that is already live
    // causes no write, which makes repeated calls harmless.
    if (row->optInt(QStringLiteral("deleted")).value_or(1) != 0)
        base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag_relation SET deleted = 0 WHERE uuid = ?"),
                           {row->requireText(QStringLiteral("uuid"))});
}

// Gives an empty string for an unknown type; importTagRelations relies on that to skip the entry.
QString taggedTableOf(const QString &targetType)
{
    static const QHash<QString, QString> tables{{QStringLiteral("note"), QStringLiteral("zolt_note")},
                                                {QStringLiteral("task"), QStringLiteral("zolt_task")},
                                                {QStringLiteral("doc_repo"), QStringLiteral("zolt_doc_repository")},
                                                {QStringLiteral("doc_node"), QStringLiteral("zolt_doc_node")}};
    return tables.value(targetType);
}

// The match is exact and case-sensitive. A new kind of tagged entity has to be added here and in
// taggedTableOf.
bool isTaggedTable(const QString &table)
{
    static const QStringList tables{QStringLiteral("zolt_note"), QStringLiteral("zolt_task"),
                                    QStringLiteral("zolt_doc_repository"), QStringLiteral("zolt_doc_node")};
    return tables.contains(table);
}
} // namespace

LocalTagService::LocalTagService(QString path)
    : _path(std::move(path))
{
}

LocalTagService &LocalTagService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalTagService>::get(databasePath, [&] { return new LocalTagService(databasePath); });
}

void LocalTagService::resetForTesting()
{
    InstanceMap<LocalTagService>::reset();
}

// The name is taken by value because the coroutine suspends before using it, when a reference to
// the caller's string might no longer be valid. The other coroutines here do the same.
QCoro::Task<std::optional<ZoltTag>> LocalTagService::getTagByName(QString name)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [name](SQLite::Database &raw) { return liveTagByName(raw, name); };
    co_return co_await db->run(std::move(job));
}

// Live rows have deleted = 0 and sort first, so a deleted row is returned only when no live one
// has the name.
QCoro::Task<std::optional<ZoltTag>> LocalTagService::getTagByNameIncludingDeleted(QString name)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [name](SQLite::Database &raw) -> std::optional<ZoltTag> {
        auto row = base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM zolt_tag WHERE name = ? ORDER BY deleted ASC LIMIT 1"),
                                   {name});
        if (!row)
            return std::nullopt;
        return ZoltTag::fromMap(*row);
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<ZoltTag> LocalTagService::saveTag(ZoltTag tag)
{
    auto guard = co_await _tagLock.scopedLock();
    co_return co_await saveTagLocked(std::move(tag));
}

// The caller must already hold _tagLock, as saveTag does; this method doesn't take it itself.
QCoro::Task<ZoltTag> LocalTagService::saveTagLocked(ZoltTag tag)
{
    const auto now = base::DateTime::fromMs(base::Clock::current().nowMs());
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [tag, now](SQLite::Database &raw) { return storeTag(raw, tag, now); };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalTagService::addTagRelation(QString tagUuid, QString targetType, QString targetId)
{
    auto guard = co_await _relationLock.scopedLock();
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [tagUuid, targetType, targetId, now](SQLite::Database &raw) {
        linkTag(raw, tagUuid, targetType, targetId, now);
    };
    co_await db->run(std::move(job));
}

// The rows stay in the table with their uuids, so linkTag can bring the same links back later.
QCoro::Task<void> LocalTagService::removeAllTagsByTarget(QString targetType, QString targetId)
{
    auto guard = co_await _relationLock.scopedLock();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [targetType, targetId](SQLite::Database &raw) {
        base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag_relation SET deleted = 1 WHERE targetType = ? AND targetId = ?"),
                     {targetType, targetId});
    };
    co_await db->run(std::move(job));
}

QCoro::Task<void> LocalTagService::refreshTagsForTarget(QStringList names, QString targetType, QString targetId)
{
    // This is the one method here that takes both locks, relations first and then tags. Code that
    // needs both must keep this order, or two coroutines could each wait for the lock the other
    // holds.
    auto relations = co_await _relationLock.scopedLock();
    auto tags = co_await _tagLock.scopedLock();
    const qint64 nowMs = base::Clock::current().nowMs();
    const auto now = base::DateTime::fromMs(nowMs);
    auto db = co_await LocalDatabase::getInstance(_path);
    // One job: a reader between the unlink and the relink (a tag filter refreshed as a
    // received row lands) would take the target for one without its tags.
    auto job = [names, targetType, targetId, now, nowMs](SQLite::Database &raw) {
        base::sql::transaction(raw, [&] {
            // All links are taken off first and the wanted ones revived below. For a target linked
            // to a and b, with names b and c, b gets its old row back, c gets a new link and a
            // stays deleted. An empty list leaves the target without tags.
            base::sql::execute(
                raw, QStringLiteral("UPDATE zolt_tag_relation SET deleted = 1 WHERE targetType = ? AND targetId = ?"),
                {targetType, targetId});
            for (const QString &each : names) {
                const QString name = each.trimmed();
                if (name.isEmpty())
                    continue;
                // An existing live tag is used as it is, so linking it doesn't change its update
                // time.
                auto tag = liveTagByName(raw, name);
                if (!tag) {
                    ZoltTag fresh;
                    fresh.uuid = newUuid();
                    fresh.name = name;
                    // storeTag may revive a deleted tag under its old uuid, so the link below must
                    // use the uuid of the returned tag, not the fresh one.
                    tag = storeTag(raw, fresh, now);
                }
                // A name listed twice does no harm: the second call finds the link live and writes
                // nothing.
                linkTag(raw, tag->uuid, targetType, targetId, nowMs);
            }
        });
    };
    co_await db->run(std::move(job));
}

QCoro::Task<void> LocalTagService::removeAllRelationsByTagUuid(QString tagUuid)
{
    auto guard = co_await _relationLock.scopedLock();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [tagUuid](SQLite::Database &raw) {
        base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag_relation SET deleted = 1 WHERE tagUuid = ? AND deleted = 0"),
                     {tagUuid});
    };
    co_await db->run(std::move(job));
}

// Only the tag row is marked. Its relations and the tags texts of the entities stay unchanged, and
// an unknown name changes nothing.
QCoro::Task<int> LocalTagService::deleteTag(QString name)
{
    auto guard = co_await _tagLock.scopedLock();
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [name, now](SQLite::Database &raw) {
        return base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag SET deleted = 1, deleteTime = ? WHERE name = ?"), {now, name});
    };
    co_return co_await db->run(std::move(job));
}

// Relations point at the uuid, so they survive a rename. The tags texts hold names and are
// rewritten separately by batchUpdateEntityTags.
QCoro::Task<TagOperationResult> LocalTagService::renameTag(QString oldName, QString newName)
{
    auto guard = co_await _tagLock.scopedLock();
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [oldName, newName, now](SQLite::Database &raw) {
        return base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag SET name = ?, updateTime = ? WHERE name = ? AND deleted = 0"),
                            {newName, now, oldName});
    };
    const int changed = co_await db->run(std::move(job));
    TagOperationResult result;
    result.affectedCount = changed;
    result.affectedTables = QStringList{kTag};
    co_return result;
}

QCoro::Task<QList<base::RowMap>> LocalTagService::batchUpdateEntityTags(QString table, bool isRemove, QString tagName,
                                                                  std::optional<QString> newTagName)
{
    // The table name goes into the statement text, so only the tagged tables pass.
    const bool allowed = isTaggedTable(table);
    const qint64 now = base::Clock::current().nowMs();
    // The four conditions cover a tag at the start, in the middle, at the end and alone. For
    // `work` these are `work,home`, `home,work,trip`, `home,work` and `work`.
    const QString select = QString(QStringLiteral("SELECT * FROM ") + base::sql::quoted(table)
                                   + QStringLiteral(" WHERE deleted = 0 AND (tags LIKE ? ESCAPE '\\' OR tags LIKE ? ESCAPE '\\' OR tags LIKE ? ESCAPE '\\' OR tags = ?)"));
    const QString update = QString(QStringLiteral("UPDATE ") + base::sql::quoted(table)
                                   + QStringLiteral(" SET tags = ?, updateTime = ? WHERE uuid = ?"));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [allowed, select, update, isRemove, tagName, newTagName, now](SQLite::Database &raw) {
        // The check runs before any statement does, so a refused name never reaches the database
        // even though the texts are already built.
        if (!allowed)
            throw std::invalid_argument("not a tagged table");
        const auto rows = base::sql::query(raw, select,
                                     {likePattern(tagName, {}, QStringLiteral(",%")),
                                      likePattern(tagName, QStringLiteral("%,"), QStringLiteral(",%")),
                                      likePattern(tagName, QStringLiteral("%,"), {}), tagName});
        QList<base::RowMap> changed;
        SqlBatch batch;
        for (const base::RowMap &row : rows) {
            const auto tags = row.optText(QStringLiteral("tags"));
            // SQLite's LIKE ignores the case of ASCII letters, so a search for `work` also finds
            // `Work`. This exact comparison drops such rows.
            if (!parseTags(tags.value_or(QString())).contains(tagName))
                continue;
            // Removing passes the tag as removeName, renaming passes it as oldName. A rename
            // without a new name gives no value, so no row changes.
            const auto next = isRemove ? updateTagsField(tags, std::nullopt, std::nullopt, tagName)
                                       : updateTagsField(tags, newTagName, tagName, std::nullopt);
            if (!next)
                continue;
            // The returned rows carry the new text and time, so the caller sees what was written
            // without reading the table again.
            base::RowMap copy = row;
            copy.set(QStringLiteral("tags"), *next);
            copy.set(QStringLiteral("updateTime"), now);
            changed.append(copy);
            batch.execute(update, {*next, now, row.value(QStringLiteral("uuid"))});
        }
        if (!changed.isEmpty())
            batch.commit(raw);
        return changed;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<ZoltTag>> LocalTagService::queryAllTags()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        return base::sql::queryAs(raw, QStringLiteral("SELECT * FROM zolt_tag WHERE deleted = 0 ORDER BY sortOrder ASC, name ASC"), {},
                            [](const base::RowMap &r) { return ZoltTag::fromMap(r); });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<QList<TagStatistics>> LocalTagService::getAllTagStatistics(bool sortByUsage)
{
    // The relations are counted per tag before the join, and the left join with COALESCE keeps
    // unused tags with zeros. totalCount covers all target types: one task and five doc nodes sort
    // as six.
    const QString text = QString(QStringLiteral(
        "SELECT t.name, COALESCE(tr.taskCount, 0) as taskCount, COALESCE(tr.noteCount, 0) as noteCount, "
        "COALESCE(tr.docRepoCount, 0) as docRepoCount, COALESCE(tr.docNodeCount, 0) as docNodeCount, "
        "COALESCE(tr.totalCount, 0) as totalCount FROM zolt_tag t LEFT JOIN (SELECT tagUuid, "
        "SUM(CASE WHEN targetType = 'task' THEN 1 ELSE 0 END) as taskCount, "
        "SUM(CASE WHEN targetType = 'note' THEN 1 ELSE 0 END) as noteCount, "
        "SUM(CASE WHEN targetType = 'doc_repo' THEN 1 ELSE 0 END) as docRepoCount, "
        "SUM(CASE WHEN targetType = 'doc_node' THEN 1 ELSE 0 END) as docNodeCount, "
        "COUNT(*) as totalCount FROM zolt_tag_relation WHERE deleted = 0 GROUP BY tagUuid) tr "
        "ON t.uuid = tr.tagUuid WHERE t.deleted = 0 ORDER BY ")
        + (sortByUsage ? QStringLiteral("totalCount DESC") : QStringLiteral("name ASC")));
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [text](SQLite::Database &raw) {
        return base::sql::queryAs(raw, text, {}, [](const base::RowMap &r) {
            TagStatistics s;
            s.name = r.optText(QStringLiteral("name")).value_or(QString());
            s.taskCount = r.optInt(QStringLiteral("taskCount")).value_or(0);
            s.noteCount = r.optInt(QStringLiteral("noteCount")).value_or(0);
            return s;
        });
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalTagService::batchInsertTags(QList<ZoltTag> tags)
{
    if (tags.isEmpty())
        co_return;
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [tags](SQLite::Database &raw) {
        // Declared outside the transaction, so it stays in scope until the transaction call has
        // returned.
        PendingPushJournal::ReceivedWrites received(raw);
        base::sql::transaction(raw, [&] {
            // The rows are stored one by one, so a later tag in the list also merges with an
            // earlier one of the same name.
            for (const ZoltTag &tag : tags)
                storeReceivedTag(raw, tag);
        });
    };
    co_await db->run(std::move(job));
}

QCoro::Task<int> LocalTagService::importTagRelations(QList<TagRelationEntry> entries)
{
    if (entries.isEmpty())
        co_return 0;
    auto guard = co_await _relationLock.scopedLock();
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [entries, now](SQLite::Database &raw) {
        int linked = 0;
        base::sql::transaction(raw, [&] {
            for (const TagRelationEntry &entry : entries) {
                const QString table = taggedTableOf(entry.targetType);
                if (table.isEmpty() || entry.targetId.isEmpty())
                    continue;
                // The name goes first because a merge may have left the tag here under another
                // uuid than the sender's. The uuid helps when no live tag has the name, for
                // instance after a rename.
                auto tag = liveTagByName(raw, entry.tagName);
                if (!tag && !entry.tagUuid.isEmpty()) {
                    if (auto row = base::sql::queryFirst(raw, QStringLiteral("SELECT * FROM zolt_tag WHERE uuid = ? AND deleted = 0"),
                                                         {entry.tagUuid}))
                        tag = ZoltTag::fromMap(*row);
                }
                // The table name comes from the fixed list above, never from the entry.
                const QString live = QStringLiteral("SELECT 1 FROM ") + base::sql::quoted(table)
                                     + QStringLiteral(" WHERE uuid = ? AND deleted = 0 LIMIT 1");
                // Entries whose tag or target isn't live here are skipped without an error and
                // aren't counted.
                if (!tag || !base::sql::queryFirst(raw, live, {entry.targetId}))
                    continue;
                // An existing relation keeps its uuid and create time and is only set live again.
                base::sql::execute(raw, QStringLiteral("INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, deleted, createTime) "
                                                       "VALUES (?, ?, ?, ?, 0, ?) ON CONFLICT(tagUuid, targetType, targetId) "
                                                       "DO UPDATE SET deleted = 0"),
                                   {newUuid(), tag->uuid, entry.targetType, entry.targetId, now});
                // Counts accepted entries, not new rows: a link that was already live, or one
                // listed twice, adds one each time.
                ++linked;
            }
        });
        return linked;
    };
    co_return co_await db->run(std::move(job));
}

// ` a, ,b ` gives a and b. Order and duplicates are kept, and a JSON list isn't recognised here.
QStringList LocalTagService::parseTags(const QString &tags)
{
    QStringList out;
    for (const QString &piece : tags.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            out.append(name);
    }
    return out;
}

// Names must not contain a comma, or parseTags would read one name back as two.
QString LocalTagService::serializeTags(const QStringList &names)
{
    return names.join(QLatin1Char(','));
}

// Unlike parseTags, the comma form isn't trimmed here: `a, b` gives `a` and ` b`. Callers that
// need bare names must trim them, as refreshTagsForTarget does.
QStringList LocalTagService::splitTagsText(const std::optional<QString> &tags)
{
    if (!tags)
        return {};
    // A tags text may also be a JSON list of names; split at its commas it
    // would mirror tags such as `["a"`.
    if (const auto json = base::tryParseJson(*tags); json && json->is_array()) {
        QStringList names;
        // Items that aren't strings and empty strings are dropped, so `["a", 1, ""]` gives only a.
        for (const auto &item : *json) {
            if (item.is_string() && !item.get<std::string>().empty())
                names.append(base::fromStd(item.get<std::string>()));
        }
        return names;
    }
    return tags->split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// No value means there is nothing to write, while an empty string is a real result: removing a
// from `a` gives an empty text, and removing it from `a,b` gives `b`.
std::optional<QString> LocalTagService::updateTagsField(const std::optional<QString> &tags,
                                                        const std::optional<QString> &newName,
                                                        const std::optional<QString> &oldName,
                                                        const std::optional<QString> &removeName)
{
    if (!tags || tags->isEmpty())
        return std::nullopt;
    const QStringList names = parseTags(*tags);
    // removeName takes precedence; when it is set, the old and new names are ignored.
    const auto probe = removeName ? removeName : oldName;
    if (probe && !names.contains(*probe))
        return std::nullopt;
    QStringList result;
    if (!removeName) {
        if (!oldName || !newName)
            return std::nullopt;
        for (const QString &n : names)
            result.append(n == *oldName ? *newName : n);
    } else {
        for (const QString &n : names)
            if (n != *removeName)
                result.append(n);
    }
    // Parsed names are compared, not texts, so renaming a tag to itself counts as no change, even
    // if the stored text has extra spaces.
    if (result == names)
        return std::nullopt;
    return serializeTags(result);
}

} // namespace local_store
