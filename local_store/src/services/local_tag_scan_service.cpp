/*
 * Derives tags, tag links and use counts from the tag text kept on tagged rows. A full rebuild
 * needs its steps in this order: scanTags makes missing tags, scanTagRelations links rows to the
 * tags it finds by name, and refreshUseCount counts the live links. The scans by id take another
 * path: they read the named rows and let LocalTagService refresh the links of each. Both paths
 * turn tag text into names through parseTags. The full scans read and write inside one db->run
 * job, while the scans by id only read there and await the refreshes afterwards.
 */
#include "local_store/src/services/local_tag_scan_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/console.h"
#include "local_store/src/database/local_database.h"
#include "local_store/src/database/pending_push_journal.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_tag_service.h"

#include "base/clock.h"
#include "base/json_util.h"

#include <SQLiteCpp/Database.h>

#include <QHash>
#include <QUuid>

namespace local_store {

namespace {
// Rows read per step by forEachTagged, which takes a page shorter than this as the last one.
constexpr int kPageSize = 500;
// SQLite caps the variables of one statement (999 in builds before 3.32, and
// a connection may lower it): a large import's ids go in slices.
constexpr qsizetype kIdsPerStatement = 500;

void print(const QString &text)
{
    printLine(QString(QStringLiteral("[TagScanService] ") + text));
}

QString newUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// Pages through the tagged live rows of one table; fn gets uuid, names, entity time.
template<typename Fn>
int forEachTagged(SQLite::Database &db, const TaggedTable &kind, qint64 now, Fn fn)
{
    // Table names come from the kinds' owners, never from outside.
    const QString text = QString(QStringLiteral("SELECT uuid, tags, updateTime FROM ") + kind.table
                                 + QStringLiteral(" WHERE deleted = 0 AND tags IS NOT NULL AND tags != '' LIMIT ? OFFSET ?"));
    // Counts rows, not names, and includes rows whose text yields no names, such as "[]".
    int read = 0;
    // With 1200 rows the pages start at 0, 500 and 1000, and the third, holding 200, ends the
    // loop. With exactly 1000 rows the third page comes back empty and ends it as well.
    for (qint64 offset = 0;; offset += kPageSize) {
        const auto rows = base::sql::query(db, text, {qint64(kPageSize), offset});
        for (const base::RowMap &row : rows) {
            // A row without an updateTime counts as changed at the moment the scan began, the same
            // for all such rows.
            const qint64 time = row.optInt(QStringLiteral("updateTime")).value_or(now);
            fn(row.requireText(QStringLiteral("uuid")), LocalTagScanService::parseTags(row.optText(QStringLiteral("tags")).value_or(QString())), time);
        }
        read += rows.size();
        if (rows.size() < kPageSize)
            break;
    }
    return read;
}

// A tag as held in memory during scanTags, ahead of the write at its end. A tag made by the scan
// has both flags set; the save tests isNew first, so it is inserted and not updated under a uuid
// the table does not hold yet.
struct TagData
{
    QString uuid;
    QString name;
    qint64 updateTime = 0;
    bool updated = false;
    bool isNew = false;
};
} // namespace

QString TagScanResult::toString() const
{
    return QString(QStringLiteral("TagScanResult(tagsCreated: ") + QString::number(tagsCreated)
                   + QStringLiteral(", tagsUpdated: ") + QString::number(tagsUpdated)
                   + QStringLiteral(", relationsCreated: ") + QString::number(relationsCreated) + QStringLiteral(")"));
}

LocalTagScanService::LocalTagScanService(QString path)
    : _path(std::move(path))
{
}

LocalTagScanService &LocalTagScanService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalTagScanService>::get(databasePath, [&] { return new LocalTagScanService(databasePath); });
}

void LocalTagScanService::resetForTesting()
{
    InstanceMap<LocalTagScanService>::reset();
}

// A JSON array gives its items in order, without empty names and with non-string items as their
// JSON text: ["work", "", 7] becomes work and 7. Any other valid JSON gives no names. Text that
// does not parse as JSON goes to LocalTagService::parseTags.
QStringList LocalTagScanService::parseTags(const QString &tags)
{
    QStringList out;
    const auto json = base::tryParseJson(tags);
    if (json) {
        if (json->is_array()) {
            for (const auto &item : *json) {
                const QString name = item.is_string() ? base::fromStd(item.get<std::string>())
                                                      : base::fromStd(item.dump());
                if (!name.isEmpty())
                    out.append(name);
            }
        }
        return out;
    }
    return LocalTagService::parseTags(tags);
}

QCoro::Task<TagScanResult> LocalTagScanService::scanTags(QList<TaggedTable> tables)
{
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [now, tables](SQLite::Database &raw) {
        TagScanResult result;
        print(QStringLiteral("开始扫描标签..."));
        QList<TagData> tags;
        // Maps a name to its position in tags. Positions stay valid because tags is only appended
        // to, whereas a pointer into the list could dangle when it grows.
        QHash<QString, qsizetype> byName;
        for (const base::RowMap &row : base::sql::query(raw, QStringLiteral("SELECT uuid, name, updateTime FROM zolt_tag WHERE deleted = 0"))) {
            TagData t;
            t.uuid = row.requireText(QStringLiteral("uuid"));
            t.name = row.requireText(QStringLiteral("name"));
            t.updateTime = row.optInt(QStringLiteral("updateTime")).value_or(0);
            byName.insert(t.name, tags.size());
            tags.append(t);
        }
        print(QString(QStringLiteral("已加载 ") + QString::number(tags.size()) + QStringLiteral(" 个标签到内存")));
        for (const TaggedTable &kind : tables) {
            const int read = forEachTagged(raw, kind, now, [&](const QString &, const QStringList &names, qint64 time) {
                for (const QString &name : names) {
                    auto it = byName.constFind(name);
                    if (it == byName.constEnd()) {
                        // Entered in both the list and the index at once, so a later row with the
                        // same name finds this tag and does not make a second one.
                        TagData t{newUuid(), name, time, true, true};
                        byName.insert(name, tags.size());
                        tags.append(t);
                        ++result.tagsCreated;
                    } else if (tags[*it].updateTime < time) {
                        // Only a later time gets here, and each raise is counted. A tag at 100 met
                        // by rows stamped 150, 120 and 200 ends at 200 and adds 2 to tagsUpdated.
                        // A tag made earlier in this scan can be raised too and is then inserted
                        // with the higher time.
                        tags[*it].updateTime = time;
                        tags[*it].updated = true;
                        ++result.tagsUpdated;
                    }
                }
            });
            print(QString(kind.label + QStringLiteral("扫描完成: ") + QString::number(read) + QStringLiteral(" 条记录")));
        }
        // Tags the scan makes or touches are derived from rows every device
        // holds; each device derives its own, so they never enter the change log.
        PendingPushJournal::ReceivedWrites derived(raw);
        // Nothing is written until all tables are read; the tags are then saved together in one
        // transaction.
        base::sql::transaction(raw, [&] {
            for (const TagData &t : tags) {
                if (t.isNew) {
                    const int stored = base::sql::execute(
                        raw, QStringLiteral("INSERT OR IGNORE INTO zolt_tag (uuid, name, useCount, deleted, createTime, updateTime) "
                                            "VALUES (?, ?, 0, 0, ?, ?)"),
                        {t.uuid, t.name, t.updateTime, t.updateTime});
                    // The insert is ignored when a unique key is already taken, for instance by a
                    // deleted tag that the load above left out. The stored row is then brought
                    // back by its name and keeps its own uuid, and the uuid made here is dropped.
                    if (stored == 0)
                        base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag SET updateTime = ?, deleted = 0 WHERE name = ?"),
                                     {t.updateTime, t.name});
                } else if (t.updated) {
                    base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag SET updateTime = ?, deleted = 0, name = ? WHERE uuid = ?"),
                                 {t.updateTime, t.name, t.uuid});
                }
            }
        });
        print(QStringLiteral("标签变更已保存"));
        print(QString(QStringLiteral("标签扫描完成！新增: ") + QString::number(result.tagsCreated) + QStringLiteral(", 更新: ")
                      + QString::number(result.tagsUpdated)));
        return result;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<TagScanResult> LocalTagScanService::scanTagRelations(QList<TaggedTable> tables)
{
    const qint64 now = base::Clock::current().nowMs();
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [now, tables](SQLite::Database &raw) {
        struct Relation
        {
            QString uuid, tagUuid, targetType, targetId;
            qint64 createTime;
        };
        TagScanResult result;
        print(QStringLiteral("开始扫描标签关联..."));
        QHash<QString, QString> uuidByName;
        for (const base::RowMap &row : base::sql::query(raw, QStringLiteral("SELECT uuid, name FROM zolt_tag WHERE deleted = 0")))
            uuidByName.insert(row.requireText(QStringLiteral("name")), row.requireText(QStringLiteral("uuid")));
        print(QString(QStringLiteral("已加载 ") + QString::number(uuidByName.size()) + QStringLiteral(" 个标签")));
        QList<Relation> relations;
        for (const TaggedTable &kind : tables) {
            const QString type = kind.targetType;
            const int read = forEachTagged(raw, kind, now, [&](const QString &uuid, const QStringList &names, qint64 time) {
                for (const QString &name : names) {
                    // A name without a live tag is skipped, since no tags are made here; this is
                    // why scanTags has to run first.
                    auto it = uuidByName.constFind(name);
                    if (it != uuidByName.constEnd())
                        relations.append({newUuid(), *it, type, uuid, time});
                }
            });
            print(QString(kind.label + QStringLiteral("关联处理完成: ") + QString::number(read) + QStringLiteral(" 条记录")));
        }
        if (!relations.isEmpty()) {
            // Counts the links written, replaced ones included. A row tagged ["a", "a"] adds 2,
            // though the second write removes the first and one link remains.
            result.relationsCreated = relations.size();
            base::sql::transaction(raw, [&] {
                for (const Relation &r : relations) {
                    // Clearing first keeps one link per tag, type and target however often the
                    // scan runs, and also removes one that was marked deleted. The new link gets a
                    // fresh uuid and the time of its row.
                    base::sql::execute(raw, QStringLiteral("DELETE FROM zolt_tag_relation WHERE tagUuid = ? AND targetType = ? AND targetId = ?"),
                                 {r.tagUuid, r.targetType, r.targetId});
                    base::sql::execute(raw, QStringLiteral("INSERT INTO zolt_tag_relation (uuid, tagUuid, targetType, targetId, deleted, createTime) "
                                                     "VALUES (?, ?, ?, ?, 0, ?)"),
                                 {r.uuid, r.tagUuid, r.targetType, r.targetId, r.createTime});
                }
            });
        }
        print(QStringLiteral("标签关联变更已保存"));
        print(QString(QStringLiteral("标签关联扫描完成！新增: ") + QString::number(result.relationsCreated)));
        return result;
    };
    co_return co_await db->run(std::move(job));
}

QCoro::Task<void> LocalTagScanService::refreshUseCount()
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [](SQLite::Database &raw) {
        // The counts follow from the links, so they are written under the same guard as the tags
        // derived in scanTags. A live tag without live links gets 0; deleted tags keep their old
        // count.
        PendingPushJournal::ReceivedWrites derived(raw);
        base::sql::execute(raw, QStringLiteral("UPDATE zolt_tag SET useCount = (SELECT COUNT(*) FROM zolt_tag_relation r "
                                         "WHERE r.deleted = 0 AND r.tagUuid = zolt_tag.uuid) WHERE deleted = 0"));
    };
    co_await db->run(std::move(job));
}

// Type and table must belong together here and in the methods below: the table is where the ids
// are looked up, and the type is what their links are stored under.
QCoro::Task<int> LocalTagScanService::scanNotesByIds(QStringList ids)
{
    return scanByIds(QStringLiteral("note"), std::move(ids), QStringLiteral("zolt_note"));
}

QCoro::Task<int> LocalTagScanService::scanTasksByIds(QStringList ids)
{
    return scanByIds(QStringLiteral("task"), std::move(ids), QStringLiteral("zolt_task"));
}

QCoro::Task<int> LocalTagScanService::scanDocNodesByIds(QStringList ids)
{
    return scanByIds(QStringLiteral("doc_node"), std::move(ids), QStringLiteral("zolt_doc_node"));
}

QCoro::Task<int> LocalTagScanService::scanDocReposByIds(QStringList ids)
{
    return scanByIds(QStringLiteral("doc_repo"), std::move(ids), QStringLiteral("zolt_doc_repository"));
}

QCoro::Task<int> LocalTagScanService::scanTableByIds(TaggedTable table, QStringList ids)
{
    return scanByIds(std::move(table.targetType), std::move(ids), std::move(table.table));
}

// Not a coroutine itself: an empty list gets a ready result of 0 without the database being
// opened.
QCoro::Task<int> LocalTagScanService::scanByIds(QString targetType, QStringList ids, QString table)
{
    if (ids.isEmpty())
        return readyTask(0);
    return scanByIdsFrom(std::move(targetType), std::move(ids), std::move(table));
}

QCoro::Task<int> LocalTagScanService::scanByIdsFrom(QString targetType, QStringList ids, QString table)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    auto job = [table, ids, targetType](SQLite::Database &raw) {
        QList<base::RowMap> found;
        // 1200 ids make slices of 500, 500 and 200. Each statement binds its slice and one
        // targetType, so at most 501 values.
        for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
            const QStringList slice = ids.mid(from, kIdsPerStatement);
            // Three ids give "?,?,?," and dropping the last character leaves "?,?,?".
            const QString marks = QStringLiteral("?,").repeated(slice.size()).chopped(1);
            base::sql::Args args;
            for (const QString &id : slice)
                args << id;
            // A row whose tags were taken off elsewhere loses the links made
            // from them, and so does a row deleted elsewhere, as a delete here does.
            args << targetType;
            // Picks live rows with tag text, and rows in any state that still have live links of
            // this type. A row with neither has nothing to link or unlink and is left out, as is
            // an id the table does not hold.
            const QString text =
                QString(QStringLiteral("SELECT uuid, tags, deleted FROM ") + table + QStringLiteral(" WHERE uuid IN (")
                        + marks
                        + QStringLiteral(") AND ((deleted = 0 AND COALESCE(tags, '') != '') OR uuid IN (SELECT targetId "
                                         "FROM zolt_tag_relation WHERE targetType = ? AND deleted = 0))"));
            found += base::sql::query(raw, text, args);
        }
        return found;
    };
    // The job only collects rows; the refreshes start once it has finished and are awaited one row
    // at a time.
    const QList<base::RowMap> rows = co_await db->run(std::move(job));
    auto &tags = LocalTagService::getInstance(_path);
    int count = 0;
    for (const base::RowMap &row : rows) {
        const bool live = row.optInt(QStringLiteral("deleted")).value_or(0) == 0;
        // A live row tagged ["a", "b"] passes two names and adds 2 to the count. A deleted row
        // passes none and adds 0, even if its tag text is still there.
        const QStringList names = live ? parseTags(row.optText(QStringLiteral("tags")).value_or(QString())) : QStringList();
        const QString target = row.requireText(QStringLiteral("uuid"));
        co_await tags.refreshTagsForTarget(names, targetType, target);
        count += names.size();
    }
    co_return count;
}

} // namespace local_store
