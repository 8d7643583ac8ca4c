/*
 * Keeps document repositories, groups, nodes and node contents in four SQLite tables, under user
 * id 0. Local edits stamp times and commit through `SqlBatch`; deletes only mark a row with
 * `deleted` and `deleteTime`, and the reads pass over marked rows. Tags live twice, as text in the
 * row and as links kept by `LocalTagService`, so single creates and updates of repositories and
 * nodes write the row first and then bring the links in line with its text. Rows from other
 * devices take a separate path, the `batchInsert` methods, which keep the times they came with.
 */
#include "local_store/src/services/local_duvu_zir_service.h"

#include "base/sql/sql.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/database/sql_batch.h"
#include "local_store/src/database/task_util.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/like_pattern.h"
#include "local_store/src/services/local_tag_service.h"
#include "local_store/src/services/query_records.h"

#include "base/clock.h"

#include <QSet>
#include <QTimeZone>

using cloud_client::ZoltResponse;

namespace local_store {

namespace {
// These names are joined into SQL text as they are, so they must stay plain constants. Several
// queries below spell the same tables out, so renaming a table means changing both places.
const QString kRepo = QStringLiteral("zolt_doc_repository");
const QString kGroup = QStringLiteral("zolt_doc_group");
const QString kNode = QStringLiteral("zolt_doc_node");
const QString kContent = QStringLiteral("zolt_doc_node_content");

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}
base::DateTime nowTime()
{
    return base::DateTime::fromMs(nowMs());
}
// Every response of this service is made here, so its code is 200 in all of them. An update or
// delete whose WHERE matches no row answers 200 just the same.
ZoltResponse ok(std::optional<base::Json> data = std::nullopt)
{
    ZoltResponse r;
    r.code = 200;
    r.data = std::move(data);
    return r;
}
// Fills in only the times that are missing, so a record that brings its own create time keeps it:
// one created at 5000 without an update time, stamped at 9000, ends as 5000 and 9000. The user id
// is overwritten whatever it was, since the queries look for 0. `now` is read once so that a
// record with neither time gets two equal ones.
template <typename Record>
void stampNew(Record &r)
{
    r.userId = 0;
    const auto now = nowTime();
    if (!r.createTime)
        r.createTime = now;
    if (!r.updateTime)
        r.updateTime = now;
}
// Rewrites the row with this uuid and user id 0. An UPDATE that matches nothing adds nothing, so a
// record must have been inserted before it can be updated here.
template <typename Record, typename Encode>
QCoro::Task<void> updateOne(QString path, QString table, Record r, Encode encode)
{
    SqlBatch batch;
    batch.update(table, encode(r), QStringLiteral("uuid = ? AND userId = ?"), {r.uuid.toString(), qint64(0)});
    co_await commitBatch(path, std::move(batch));
}
// Inserts with Replace, so a stored row that collides on a unique key gives way to the new one as
// a whole instead of failing the batch.
template <typename Record, typename Encode>
QCoro::Task<void> insertOne(QString path, QString table, Record r, Encode encode)
{
    SqlBatch batch;
    batch.insert(table, encode(r), base::sql::Conflict::Replace);
    co_await commitBatch(path, std::move(batch));
}
// `where` is SQL text and must come from this file; values go in `args`, in the order of its
// placeholders. A row already deleted gets the new delete time unless `where` leaves it out, as
// `deleteDocRepoContents` does.
QCoro::Task<int> softDelete(QString path, QString table, QString where, QList<base::SqlValue> args, qint64 now)
{
    // The placeholder of `deleteTime` stands before those of `where`, so its value has to lead:
    // {uuid, 0} becomes {now, uuid, 0}.
    args.prepend(now);
    const QString text = QString(QStringLiteral("UPDATE ") + table
                                 + QStringLiteral(" SET deleted = 1, deleteTime = ? WHERE ") + where);
    co_return co_await executeSql(path, text, std::move(args));
}
template <typename Record>
base::Json jsonList(const QList<Record> &records)
{
    base::Json list = base::Json::array();
    for (const auto &r : records)
        list.push_back(r.toJson());
    return list;
}
// Puts the value under a key of its own inside the response's `data`, so with the key "data"
// callers find the list one level further down, at data.data.
base::Json wrap(const char *key, base::Json value)
{
    base::Json data = base::Json::object();
    data[key] = std::move(value);
    return data;
}
// `queryDocList` starts from these, because deleting a repository marks its groups and nodes but
// leaves the content rows as they are.
QCoro::Task<QStringList> liveRepoUuids(QString path)
{
    const QString textrows = QStringLiteral("SELECT uuid FROM zolt_doc_repository WHERE deleted = 0");
    QList<base::SqlValue> argsrows{};
    const auto rows = co_await queryRows(path, textrows, std::move(argsrows));
    QStringList out;
    for (const base::RowMap &r : rows)
        if (auto u = r.optText(QStringLiteral("uuid")))
            out << *u;
    co_return out;
}
// A target matches when it holds at least one of the names, not all of them. With the names x and
// y, a node tagged with both joins twice, and DISTINCT brings it down to one id. Callers leave
// this out when no names are given, and treat an empty answer as "nothing matches".
QCoro::Task<QStringList> taggedTargets(QString path, QString type, QStringList names)
{
    QList<base::SqlValue> args{type};
    for (const QString &n : names)
        args << n;
    const QString text = QString(
        QStringLiteral("SELECT DISTINCT r.targetId AS targetId FROM zolt_tag_relation r INNER JOIN zolt_tag t "
                       "ON r.tagUuid = t.uuid WHERE r.targetType = ? AND r.deleted = 0 AND t.deleted = 0 "
                       "AND t.name IN (")
        + base::sql::placeholders(names.size()) + QStringLiteral(")"));
    const auto rows = co_await queryRows(path, text, std::move(args));
    QStringList out;
    for (const base::RowMap &r : rows)
        if (auto id = r.optText(QStringLiteral("targetId")))
            out << *id;
    co_return out;
}
} // namespace

LocalDuvuZirService::LocalDuvuZirService(QString path) : _path(std::move(path)) {}

LocalDuvuZirService &LocalDuvuZirService::getInstance(const QString &databasePath)
{
    return InstanceMap<LocalDuvuZirService>::get(localUserKey(databasePath),
                                                 [&] { return new LocalDuvuZirService(databasePath); });
}

void LocalDuvuZirService::resetForTesting()
{
    InstanceMap<LocalDuvuZirService>::reset();
}

// `stored` is written after the insert has been awaited, so the pointer must stay valid until
// then. It receives the record as stamped, which is how the caller learns the times that were
// filled in.
QCoro::Task<ZoltResponse> LocalDuvuZirService::createDocRepository(Repo repo, Repo *stored)
{
    stampNew(repo);
    co_await insertOne(_path, kRepo, repo, &ModelConverter::docRepositoryToMap);
    if (stored)
        *stored = repo;
    const QStringList names = LocalTagService::splitTagsText(repo.tags);
    const QString type = QStringLiteral("doc_repo");
    const QString target = repo.uuid.toString();
    co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, type, target);
    co_return ok();
}

// The update time is always set to now, whatever the caller gave; the other values are taken from
// the given record, so it should be a complete one and not just the changed fields. `stored` gets
// the record as sent, not a row read back.
QCoro::Task<ZoltResponse> LocalDuvuZirService::updateDocRepository(Repo repo, Repo *stored)
{
    repo.updateTime = nowTime();
    co_await updateOne(_path, kRepo, repo, &ModelConverter::docRepositoryToMap);
    if (stored)
        *stored = repo;
    // The refresh runs even when the tag text is empty, since an empty list is what lets go of the
    // links the repository had before.
    const QStringList names = LocalTagService::splitTagsText(repo.tags);
    const QString type = QStringLiteral("doc_repo");
    const QString target = repo.uuid.toString();
    co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, type, target);
    co_return ok();
}

// Marks the repository, then its groups, then its nodes, in three statements that share one `now`,
// so all of them carry the same delete time. Content rows and tag links are not touched;
// `queryDocList` and `queryDocRepoTagList` leave them out by looking at the repository itself.
QCoro::Task<ZoltResponse> LocalDuvuZirService::deleteDocRepository(Repo repo)
{
    const qint64 now = nowMs();
    const QString uuid = repo.uuid.toString();
    {
        const QString where = QStringLiteral("uuid = ? AND userId = ?");
        QList<base::SqlValue> args{uuid, qint64(0)};
        co_await softDelete(_path, kRepo, where, std::move(args), now);
    }
    {
        const QString where = QStringLiteral("docRepoId = ? AND userId = ?");
        QList<base::SqlValue> args{uuid, qint64(0)};
        co_await softDelete(_path, kGroup, where, std::move(args), now);
    }
    {
        const QString where = QStringLiteral("docRepoId = ? AND userId = ?");
        QList<base::SqlValue> args{uuid, qint64(0)};
        co_await softDelete(_path, kNode, where, std::move(args), now);
    }
    co_return ok();
}

QCoro::Task<std::optional<LocalDuvuZirService::Repo>> LocalDuvuZirService::queryDocRepo(QString uuid)
{
    // An empty uuid gets its empty answer without a read of the database. This function is no
    // coroutine itself, so it may return a ready task here.
    if (uuid.isEmpty())
        return readyTask(std::optional<Repo>{});
    // The path and the uuid are parameters and not captures on purpose. The lambda object is gone
    // once this statement ends, while the coroutine may still be suspended; its frame holds copies
    // of the parameters, but captures would be read from the destroyed lambda.
    return [](QString path, QString uuid) -> QCoro::Task<std::optional<Repo>> {
        const QString textrows = QStringLiteral(
            "SELECT * FROM zolt_doc_repository WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
        QList<base::SqlValue> argsrows{uuid, qint64(0)};
        const auto rows = co_await queryRows(path, textrows, std::move(argsrows));
        if (rows.isEmpty())
            co_return std::nullopt;
        co_return ModelConverter::docRepositoryFromMap(rows.first());
    }(_path, std::move(uuid));
}

// Answers one page of repositories, newest first, optionally only those holding at least one of
// the tags.
QCoro::Task<ZoltResponse> LocalDuvuZirService::queryDocRepositoryList(std::optional<qint64> beforeTime, int limit,
                                                                      QStringList tagNames)
{
    QStringList ids;
    const bool byTags = !tagNames.isEmpty();
    if (byTags) {
        const QString type = QStringLiteral("doc_repo");
        ids = co_await taggedTargets(_path, type, tagNames);
    }
    QList<Repo> repos;
    // When tags were asked for and no repository holds them, the query is left out and the list
    // stays empty. Dropping the id filter instead would answer every repository.
    if (!byTags || !ids.isEmpty()) {
        QString where = QStringLiteral("deleted = 0 AND userId = ?");
        QList<base::SqlValue> args{qint64(0)};
        // The bound is strict, so the create time of the last row of one page asks for the next.
        // With a limit of 2 and rows created at 300, 200 and 100, the first page is 300 and 200,
        // and `beforeTime` 200 then gives 100.
        if (beforeTime) {
            where += QStringLiteral(" AND createTime < ?");
            args << *beforeTime;
        }
        if (byTags) {
            where += QString(QStringLiteral(" AND uuid IN (") + base::sql::placeholders(ids.size())
                             + QStringLiteral(")"));
            for (const QString &id : ids)
                args << id;
        }
        // Bound last because LIMIT closes the statement, after the optional conditions. SQLite
        // takes a negative limit as no limit.
        args << qint64(limit);
        const QString text = QString(QStringLiteral("SELECT * FROM zolt_doc_repository WHERE ") + where
                                     + QStringLiteral(" ORDER BY createTime DESC LIMIT ?"));
        const auto rows = co_await queryRows(_path, text, std::move(args));
        for (const base::RowMap &r : rows)
            repos << ModelConverter::docRepositoryFromMap(r);
    }
    co_return ok(wrap("data", jsonList(repos)));
}

QCoro::Task<QStringList> LocalDuvuZirService::queryDocRepoTagList()
{
    const QString textrows = QStringLiteral(
        "SELECT DISTINCT t.name FROM zolt_tag t INNER JOIN zolt_tag_relation r ON t.uuid = r.tagUuid "
        // A deleted repository keeps its links: its tags are offered no more all the same.
        "INNER JOIN zolt_doc_repository p ON p.uuid = r.targetId AND p.deleted = 0 "
        "WHERE r.targetType = 'doc_repo' AND r.deleted = 0 AND t.deleted = 0 ORDER BY t.name ASC");
    QList<base::SqlValue> argsrows{};
    const auto rows = co_await queryRows(_path, textrows, std::move(argsrows));
    QStringList out;
    for (const base::RowMap &r : rows)
        if (auto n = r.optText(QStringLiteral("name")); n && !n->isEmpty())
            out << *n;
    co_return out;
}

QCoro::Task<void> LocalDuvuZirService::createDocGroup(Group group, Group *stored)
{
    stampNew(group);
    co_await insertOne(_path, kGroup, group, &ModelConverter::docGroupToMap);
    if (stored)
        *stored = group;
}

QCoro::Task<void> LocalDuvuZirService::updateDocGroup(Group group, Group *stored)
{
    group.updateTime = nowTime();
    co_await updateOne(_path, kGroup, group, &ModelConverter::docGroupToMap);
    if (stored)
        *stored = group;
}

// All groups go into one batch and are committed together. The loop works on references, so the
// new update times are in `groups` when it is copied to `stored`.
QCoro::Task<void> LocalDuvuZirService::updateDocGroupList(QList<Group> groups, QList<Group> *stored)
{
    SqlBatch batch;
    for (Group &g : groups) {
        g.updateTime = nowTime();
        batch.update(kGroup, ModelConverter::docGroupToMap(g), QStringLiteral("uuid = ? AND userId = ?"),
                     {g.uuid.toString(), qint64(0)});
    }
    co_await commitBatch(_path, std::move(batch));
    if (stored)
        *stored = groups;
}

// Marks the group's own row only. Its nodes stay live and still come back from `queryDocNodeList`,
// while `queryDocList` hides their contents by checking the group.
QCoro::Task<void> LocalDuvuZirService::deleteDocGroup(Group group)
{
    {
        const QString where = QStringLiteral("uuid = ? AND userId = ?");
        QList<base::SqlValue> args{group.uuid.toString(), qint64(0)};
        co_await softDelete(_path, kGroup, where, std::move(args), nowMs());
    }
}

QCoro::Task<std::optional<LocalDuvuZirService::Group>> LocalDuvuZirService::queryDocGroup(QString uuid)
{
    if (uuid.isEmpty())
        return readyTask(std::optional<Group>{});
    return [](QString path, QString uuid) -> QCoro::Task<std::optional<Group>> {
        const QString textrows = QStringLiteral(
            "SELECT * FROM zolt_doc_group WHERE uuid = ? AND deleted = 0 AND userId = ? LIMIT 1");
        QList<base::SqlValue> argsrows{uuid, qint64(0)};
        const auto rows = co_await queryRows(path, textrows, std::move(argsrows));
        if (rows.isEmpty())
            co_return std::nullopt;
        co_return ModelConverter::docGroupFromMap(rows.first());
    }(_path, std::move(uuid));
}

QCoro::Task<ZoltResponse> LocalDuvuZirService::queryDocGroupList(std::optional<QString> repoUuid,
                                                                 std::optional<int> limit)
{
    QString text = QStringLiteral("SELECT * FROM zolt_doc_group WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{qint64(0)};
    // An empty uuid counts as none given, and both mean the groups of all repositories.
    if (repoUuid && !repoUuid->isEmpty()) {
        text += QStringLiteral(" AND docRepoId = ?");
        args << *repoUuid;
    }
    text += QStringLiteral(" ORDER BY createTime DESC");
    if (limit) {
        text += QStringLiteral(" LIMIT ?");
        args << qint64(*limit);
    }
    const auto rows = co_await queryRows(_path, text, std::move(args));
    QList<Group> groups;
    for (const base::RowMap &r : rows)
        groups << ModelConverter::docGroupFromMap(r);
    co_return ok(wrap("data", jsonList(groups)));
}

QCoro::Task<void> LocalDuvuZirService::createDocNode(Node node, Node *stored)
{
    stampNew(node);
    co_await insertOne(_path, kNode, node, &ModelConverter::docNodeToMap);
    if (stored)
        *stored = node;
    const QStringList names = LocalTagService::splitTagsText(node.tags);
    // A node created without tags makes no call to the tag service. `updateDocNode` calls it in
    // any case, because there an empty list has former links to remove.
    if (!names.isEmpty()) {
        const QString type = QStringLiteral("doc_node");
        const QString target = node.uuid.toString();
        co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, type, target);
    }
}

QCoro::Task<void> LocalDuvuZirService::updateDocNode(Node node, Node *stored)
{
    node.updateTime = nowTime();
    co_await updateOne(_path, kNode, node, &ModelConverter::docNodeToMap);
    if (stored)
        *stored = node;
    const QStringList names = LocalTagService::splitTagsText(node.tags);
    const QString type = QStringLiteral("doc_node");
    const QString target = node.uuid.toString();
    co_await LocalTagService::getInstance(_path).refreshTagsForTarget(names, type, target);
}

// Writes nodes and their contents in one batch, so that they are committed together. Only rows are
// written: the tag text goes in with them, but the tag links are not touched here. Times that the
// records already carry are kept.
QCoro::Task<void> LocalDuvuZirService::createDocNodesWithContents(QList<Node> nodes, QList<Content> contents,
                                                                  QList<Node> *storedNodes,
                                                                  QList<Content> *storedContents)
{
    SqlBatch batch;
    for (Node &node : nodes) {
        stampNew(node);
        batch.insert(kNode, ModelConverter::docNodeToMap(node), base::sql::Conflict::Replace);
    }
    for (Content &content : contents) {
        stampNew(content);
        // A content made here starts out live, even if the given record was marked as deleted.
        content.deleted = false;
        batch.insert(kContent, ModelConverter::docNodeContentFullToMap(content), base::sql::Conflict::Replace);
    }
    co_await commitBatch(_path, std::move(batch));
    // The batch was built from encoded copies of the records, so the lists are no longer needed
    // and can be moved out.
    if (storedNodes)
        *storedNodes = std::move(nodes);
    if (storedContents)
        *storedContents = std::move(contents);
}

QCoro::Task<void> LocalDuvuZirService::updateDocNodeList(QList<Node> nodes, QList<Node> *stored)
{
    SqlBatch batch;
    for (Node &n : nodes) {
        n.updateTime = nowTime();
        batch.update(kNode, ModelConverter::docNodeToMap(n), QStringLiteral("uuid = ? AND userId = ?"),
                     {n.uuid.toString(), qint64(0)});
    }
    co_await commitBatch(_path, std::move(batch));
    if (stored)
        *stored = nodes;
}

// Marks this one row. Nodes that name it in `puuid` and its content row stay live.
QCoro::Task<ZoltResponse> LocalDuvuZirService::deleteDocNode(Node node)
{
    {
        const QString where = QStringLiteral("uuid = ? AND userId = ?");
        QList<base::SqlValue> args{node.uuid.toString(), qint64(0)};
        co_await softDelete(_path, kNode, where, std::move(args), nowMs());
    }
    co_return ok();
}

// Nodes without a uuid are passed over, and a list with none left writes nothing, so the statement
// never gets an empty IN list.
QCoro::Task<ZoltResponse> LocalDuvuZirService::deleteDocNodeList(QList<Node> nodes)
{
    QList<base::SqlValue> args;
    for (const Node &n : nodes)
        if (!n.uuid.isEmpty())
            args << n.uuid.toString();
    if (!args.isEmpty()) {
        // Counted before the user id joins the arguments, since only the uuids belong in the IN
        // list. Three nodes give three placeholders there and four values, the last one for
        // `userId`.
        const qsizetype count = args.size();
        args << qint64(0);
        const QString where = QString(QStringLiteral("uuid IN (") + base::sql::placeholders(count)
                                      + QStringLiteral(") AND userId = ?"));
        co_await softDelete(_path, kNode, where, std::move(args), nowMs());
    }
    co_return ok();
}

// Without a group, or with an empty one, this lists the nodes of all groups. Nodes come oldest
// first, unlike repositories and groups, which come newest first.
QCoro::Task<QList<LocalDuvuZirService::Node>> LocalDuvuZirService::queryDocNodeList(std::optional<QString> groupUuid)
{
    QString text = QStringLiteral("SELECT * FROM zolt_doc_node WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> args{qint64(0)};
    if (groupUuid && !groupUuid->isEmpty()) {
        text += QStringLiteral(" AND docGroupId = ?");
        args << *groupUuid;
    }
    text += QStringLiteral(" ORDER BY createTime ASC");
    co_return co_await queryRecords(_path, text, std::move(args), &ModelConverter::docNodeFromMap);
}

namespace {

// What tells a document from a folder among the live nodes of a group.
struct NodeShape
{
    QString uuid;
    // The uuid of the node that holds this one. Empty for a node held by none, and a NULL in the
    // table is read as empty too.
    QString puuid;
    QString type;
};

// A node without a type or a content row that holds others is a folder, the
// shape an import gives one; a new document has no content until its first
// save, but holds nothing either. Only the nodes that may be folders are
// looked up.
qint64 documentsAmong(SQLite::Database &raw, const QList<NodeShape> &nodes)
{
    // Parents are found only through the nodes passed in, so the list must hold all live nodes of
    // the group; a folder whose children are missing from it would count as a document. Take A
    // without a type, B inside A, and C without a type and holding nothing: the parents are {A},
    // the only candidate is A, and if A has no content row the answer is 3 - 1 = 2.
    QSet<QString> parents;
    for (const NodeShape &node : nodes)
        if (!node.puuid.isEmpty())
            parents.insert(node.puuid);
    QStringList candidates;
    for (const NodeShape &node : nodes)
        if (node.type.isEmpty() && parents.contains(node.uuid))
            candidates << node.uuid;
    qint64 folders = 0;
    // SQLite caps the number of values bound to one statement, so long lists are read in parts:
    // 900 candidates take three reads, of 400, 400 and 100.
    constexpr qsizetype kChunk = 400;
    for (qsizetype at = 0; at < candidates.size(); at += kChunk) {
        const QStringList part = candidates.mid(at, kChunk);
        base::sql::Args args;
        for (const QString &uuid : part)
            args << uuid;
        const auto written = base::sql::queryFirst(
            raw,
            QStringLiteral("SELECT COUNT(DISTINCT docNodeId) AS c FROM zolt_doc_node_content WHERE "
                           "COALESCE(deleted, 0) = 0 AND docNodeId IN (")
                + base::sql::placeholders(part.size()) + u')',
            args);
        // What is left of the part once the nodes with a live content row are taken off are
        // folders: 5 candidates of which 2 have content add 3. The count is of distinct nodes
        // because a node with two content rows would otherwise be taken off twice.
        folders += part.size() - (written ? written->optInt(QStringLiteral("c")).value_or(0) : 0);
    }
    return nodes.size() - folders;
}

// The documents of each group, on the file's thread.
QHash<QString, qint64> readDocCounts(SQLite::Database &raw, QStringList groupUuids)
{
    QHash<QString, QList<NodeShape>> byGroup;
    // A group named twice could fall into two different parts, its nodes would then be appended
    // twice, and its count would double.
    groupUuids.removeDuplicates();
    constexpr qsizetype kChunk = 400;
    for (qsizetype at = 0; at < groupUuids.size(); at += kChunk) {
        const QStringList part = groupUuids.mid(at, kChunk);
        // The user id is bound first, as its placeholder stands before the IN list.
        base::sql::Args args{qint64(0)};
        for (const QString &group : part)
            args << group;
        base::sql::forEachRow(
            raw,
            QStringLiteral("SELECT uuid, puuid, docNodeType, docGroupId FROM zolt_doc_node WHERE deleted = 0 AND "
                           "userId = ? AND docGroupId IN (")
                + base::sql::placeholders(part.size()) + u')',
            args, [&](const base::RowMap &row) {
                byGroup[row.optText(QStringLiteral("docGroupId")).value_or(QString())].append(
                    {row.optText(QStringLiteral("uuid")).value_or(QString()),
                     row.optText(QStringLiteral("puuid")).value_or(QString()),
                     row.optText(QStringLiteral("docNodeType")).value_or(QString())});
            });
    }
    QHash<QString, qint64> counts;
    // Goes over the groups asked for, not those that had rows, so a group without live nodes is in
    // the answer with 0.
    for (const QString &group : groupUuids)
        counts.insert(group, documentsAmong(raw, byGroup.value(group)));
    return counts;
}

} // namespace

// Without groups the answer is empty and the database is not opened.
QCoro::Task<QHash<QString, qint64>> LocalDuvuZirService::queryDocCountsOfGroups(QStringList groupUuids)
{
    if (groupUuids.isEmpty())
        co_return QHash<QString, qint64>{};
    auto db = co_await LocalDatabase::getInstance(_path);
    co_return co_await db->run([groupUuids](SQLite::Database &raw) { return readDocCounts(raw, groupUuids); });
}

// The group uuid is compared as it is. An empty one does not stand for all groups here, as it does
// in `queryDocNodeList`.
QCoro::Task<LocalDuvuZirService::CountedNodes> LocalDuvuZirService::queryDocNodeListCounted(QString groupUuid)
{
    auto db = co_await LocalDatabase::getInstance(_path);
    // One read of the file for both, so the count is that of the rows.
    auto job = [groupUuid](SQLite::Database &raw) {
        CountedNodes out;
        for (const base::RowMap &row : base::sql::query(
                 raw,
                 QStringLiteral("SELECT * FROM zolt_doc_node WHERE deleted = 0 AND userId = ? AND docGroupId = ? "
                                "ORDER BY createTime ASC"),
                 {qint64(0), groupUuid}))
            out.nodes << ModelConverter::docNodeFromMap(row);
        // Built from the rows just read, so nothing is selected a second time. A missing `puuid`
        // or type becomes empty text, which is the form `documentsAmong` takes as "none".
        QList<NodeShape> shapes;
        shapes.reserve(out.nodes.size());
        for (const Node &node : out.nodes)
            shapes.append({node.uuid.toString(), node.puuid.value_or(QString()), node.docNodeType.value_or(QString())});
        out.documents = documentsAmong(raw, shapes);
        return out;
    };
    co_return co_await db->run(std::move(job));
}

namespace {

// Unknown and deleted uuids are simply missing from the answer, so it may be shorter than the list
// given, and its order is not that of the list: callers must match records by uuid. All uuids go
// into one statement, so the list has to fit SQLite's cap on bound values.
template <typename Record, typename Decode>
QCoro::Task<QList<Record>> queryLive(QString path, QString table, QStringList uuids, Decode decode)
{
    if (uuids.isEmpty())
        co_return QList<Record>{};
    QList<base::SqlValue> args;
    for (const QString &uuid : uuids)
        args << uuid;
    const QString text = QString(QStringLiteral("SELECT * FROM ") + table
                                 + QStringLiteral(" WHERE deleted = 0 AND uuid IN (")
                                 + base::sql::placeholders(uuids.size()) + QStringLiteral(")"));
    co_return co_await queryRecords(std::move(path), text, std::move(args), decode);
}

} // namespace

QCoro::Task<QList<LocalDuvuZirService::Node>> LocalDuvuZirService::queryLiveDocNodes(QStringList uuids)
{
    return queryLive<Node>(_path, kNode, std::move(uuids), &ModelConverter::docNodeFromMap);
}

QCoro::Task<QList<LocalDuvuZirService::Repo>> LocalDuvuZirService::queryLiveDocRepos(QStringList uuids)
{
    return queryLive<Repo>(_path, kRepo, std::move(uuids), &ModelConverter::docRepositoryFromMap);
}

QCoro::Task<QList<LocalDuvuZirService::Group>> LocalDuvuZirService::queryLiveDocGroups(QStringList uuids)
{
    return queryLive<Group>(_path, kGroup, std::move(uuids), &ModelConverter::docGroupFromMap);
}

QCoro::Task<QStringList> LocalDuvuZirService::queryLiveDocNodeIdsOfRepo(QString repoUuid)
{
    const QString text = QStringLiteral("SELECT uuid FROM zolt_doc_node WHERE deleted = 0 AND docRepoId = ?");
    const auto rows = co_await queryRows(_path, text, {std::move(repoUuid)});
    QStringList ids;
    for (const auto &row : rows)
        ids << row.requireText(QStringLiteral("uuid"));
    co_return ids;
}

// Covers the groups and nodes of a repository, not the repository's own row or any content rows.
// The delete time comes from the caller and is the same for all rows marked by this call.
QCoro::Task<void> LocalDuvuZirService::deleteDocRepoContents(QString repoUuid, qint64 deleteTime)
{
    // Rows deleted before keep their own delete time.
    const QString where = QStringLiteral("docRepoId = ? AND deleted = 0");
    co_await softDelete(_path, kGroup, where, {repoUuid}, deleteTime);
    co_await softDelete(_path, kNode, where, {repoUuid}, deleteTime);
}

// Reads year, month and day parted by '-' or '/', and hands text with neither to `base::DateTime`.
// The '-' is looked for first, so "2024-03-05T10:00" is split as a date, its third part "05T10:00"
// is no number, and the answer is empty.
std::optional<QDate> LocalDuvuZirService::parseDateText(const QString &text)
{
    QStringList parts;
    if (text.contains(QLatin1Char('-')))
        parts = text.split(QLatin1Char('-'));
    else if (text.contains(QLatin1Char('/')))
        parts = text.split(QLatin1Char('/'));
    else {
        auto parsed = base::DateTime::parse(text);
        if (!parsed)
            return std::nullopt;
        // A moment falls on different days in different zones; the clock's zone decides here, the
        // same one `queryDocList` uses to find where the day starts.
        return QDateTime::fromMSecsSinceEpoch(parsed->ms(), base::Clock::current().zone()).date();
    }
    if (parts.size() < 3)
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false;
    // Parts after the third are ignored. Month and day are added to the first of January, so
    // "2024-02-30" is one month and 29 days after it, which is 2024-03-01, and "2024-13-1" is
    // 2025-01-01.
    const int y = parts[0].toInt(&ok1), m = parts[1].toInt(&ok2), d = parts[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3)
        return std::nullopt;
    // Out-of-range months and days roll over, as a calendar does.
    return QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
}

// Finds content rows that meet all the given conditions, newest first. The checks on node and
// group look for a row marked as deleted, so a content whose node or group has no row here is
// still listed. It needs a live repository, though, and without any the answer is empty at once.
QCoro::Task<QList<LocalDuvuZirService::Content>> LocalDuvuZirService::queryDocList(QString keyword,
                                                                                   QStringList tagNames,
                                                                                   QString dateText,
                                                                                   std::optional<qint64> beforeTime)
{
    QList<Content> out;
    const QStringList repos = co_await liveRepoUuids(_path);
    if (repos.isEmpty())
        co_return out;
    QStringList nodeIds;
    const bool byTags = !tagNames.isEmpty();
    if (byTags) {
        const QString type = QStringLiteral("doc_node");
        nodeIds = co_await taggedTargets(_path, type, tagNames);
        // No node holds any of the tags, so nothing can match, and the IN list further down would
        // be empty.
        if (nodeIds.isEmpty())
            co_return out;
    }
    // A document or group deleted softly keeps its content row live.
    QString where = QString(QStringLiteral("deleted = 0  AND docRepoId IN (") + base::sql::placeholders(repos.size())
                            + QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM zolt_doc_node n WHERE n.uuid = "
                                             "c.docNodeId AND n.deleted = 1) AND NOT EXISTS (SELECT 1 FROM "
                                             "zolt_doc_group g WHERE g.uuid = c.docGroupId AND g.deleted = 1)"));
    // Values are bound by position, so each block below must add its arguments in the order in
    // which it adds placeholders to `where`: repositories, keyword, day, `beforeTime`, nodes.
    QList<base::SqlValue> args;
    for (const QString &r : repos)
        args << r;
    if (!keyword.isEmpty()) {
        where += QStringLiteral(" AND (title LIKE ? ESCAPE '\\' OR textContent LIKE ? ESCAPE '\\')");
        // The same pattern is bound twice, once for the title and once for the text, and a hit in
        // either is enough. The backslash named by ESCAPE lets a keyword contain % or _ as
        // ordinary characters, so it must stay the one `likePattern` writes.
        const QString pattern = likePattern(keyword);
        args << pattern << pattern;
    }
    if (!dateText.isEmpty()) {
        // Text that cannot be read as a date sets no condition, so the list comes back as if no
        // date had been given.
        if (auto day = parseDateText(dateText)) {
            // The day runs from midnight in the clock's zone for 86,400,000 ms with the end left
            // out, so a content created exactly at that end belongs to the next day.
            const qint64 start = QDateTime(*day, QTime(0, 0), base::Clock::current().zone()).toMSecsSinceEpoch();
            where += QStringLiteral(" AND createTime >= ? AND createTime < ?");
            args << start << start + qint64(86400) * 1000;
        }
    }
    if (beforeTime) {
        where += QStringLiteral(" AND createTime < ?");
        args << *beforeTime;
    }
    if (byTags) {
        where += QString(QStringLiteral(" AND docNodeId IN (") + base::sql::placeholders(nodeIds.size())
                         + QStringLiteral(")"));
        for (const QString &id : nodeIds)
            args << id;
    }
    // The alias c is needed by the two NOT EXISTS checks in `where`, which refer to the outer row
    // by it. At most 500 rows come back; a caller goes on from there by passing the last row's
    // create time as `beforeTime`.
    const QString text = QString(QStringLiteral("SELECT * FROM zolt_doc_node_content c WHERE ") + where
                                 + QStringLiteral(" ORDER BY createTime DESC LIMIT 500"));
    const auto rows = co_await queryRows(_path, text, std::move(args));
    for (const base::RowMap &r : rows)
        out << ModelConverter::docNodeContentFullFromMap(r);
    co_return out;
}

QCoro::Task<ZoltResponse> LocalDuvuZirService::queryCount()
{
    // The week is the last 7 times 24 hours up to now, not a calendar week, so `weekTotal` can
    // fall from one minute to the next.
    const qint64 weekStart = nowMs() - qint64(604800) * 1000;
    const QString textall = QStringLiteral(
        "SELECT COUNT(*) AS c FROM zolt_doc_node_content WHERE deleted = 0 AND userId = ?");
    QList<base::SqlValue> argsall{qint64(0)};
    const auto all = co_await queryRows(_path, textall, std::move(argsall));
    const QString textweek = QStringLiteral(
        "SELECT COUNT(*) AS c FROM zolt_doc_node_content WHERE deleted = 0 AND userId = ? AND createTime >= ?");
    QList<base::SqlValue> argsweek{qint64(0), weekStart};
    const auto week = co_await queryRows(_path, textweek, std::move(argsweek));
    base::Json data = base::Json::object();
    data["allTotal"] = all.isEmpty() ? 0 : all.first().optInt(QStringLiteral("c")).value_or(0);
    data["weekTotal"] = week.isEmpty() ? 0 : week.first().optInt(QStringLiteral("c")).value_or(0);
    co_return ok(std::move(data));
}

// Counts the contents created on each day of the last 365. A day without any has no entry, so
// whoever draws the map has to fill the gaps.
QCoro::Task<ZoltResponse> LocalDuvuZirService::queryHeartMap()
{
    // Create times are in milliseconds and SQLite's date functions take seconds, hence the
    // division: 86400000 becomes 86400, which is 1970-01-02. Days are cut in UTC, and the start of
    // the window comes from SQLite's own clock, so setting `base::Clock` does not move it.
    const QString textrows = QStringLiteral(
        "SELECT date(createTime/1000, 'unixepoch') as date, COUNT(*) as count FROM zolt_doc_node_content "
        "WHERE deleted = 0 AND userId = ? AND createTime >= (strftime('%s', 'now', '-365 days') * 1000) "
        "GROUP BY date ORDER BY date");
    QList<base::SqlValue> argsrows{qint64(0)};
    const auto rows = co_await queryRows(_path, textrows, std::move(argsrows));
    base::Json list = base::Json::array();
    for (const base::RowMap &r : rows) {
        base::Json item = base::Json::object();
        const auto date = r.optText(QStringLiteral("date"));
        item["date"] = date ? base::Json(base::toStd(*date)) : base::Json();
        item["count"] = r.optInt(QStringLiteral("count")).value_or(0);
        list.push_back(item);
    }
    co_return ok(wrap("data", std::move(list)));
}

// The `true` asks the tag service to remove the tag, and so no new name goes with it. The rename
// methods below pass `false` and both names; the table name decides whether repositories or nodes
// are changed.
QCoro::Task<QList<base::RowMap>> LocalDuvuZirService::removeTagFromAllDocRepos(QString tagName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kRepo, true, std::move(tagName));
}

QCoro::Task<QList<base::RowMap>> LocalDuvuZirService::removeTagFromAllDocNodes(QString tagName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kNode, true, std::move(tagName));
}

QCoro::Task<QList<base::RowMap>> LocalDuvuZirService::renameTagInAllDocRepos(QString oldName, QString newName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kRepo, false, std::move(oldName),
                                                                     std::move(newName));
}

QCoro::Task<QList<base::RowMap>> LocalDuvuZirService::renameTagInAllDocNodes(QString oldName, QString newName)
{
    return LocalTagService::getInstance(_path).batchUpdateEntityTags(kNode, false, std::move(oldName),
                                                                     std::move(newName));
}

namespace {
// Writes rows that came from another device. Times and the deleted mark stay as received, so
// nothing is stamped, and a row stored here under the same key is replaced. This is a plain
// function, not a coroutine, so its reference parameters are used only before it returns; as a
// coroutine it would have to take them by value.
template <typename Record, typename Encode>
QCoro::Task<void> insertBatch(const QString &path, const QString &table, QList<Record> records, Encode encode)
{
    if (records.isEmpty())
        return doneTask();
    SqlBatch batch;
    // Tells these rows apart from local edits, whose batches do not carry this mark.
    batch.markReceived();
    for (Record &r : records) {
        // The sender's user id means nothing to the queries here, which look for 0; without this
        // the rows would be stored but not found.
        r.userId = 0;
        batch.insert(table, encode(r), base::sql::Conflict::Replace);
    }
    return commitBatch(path, std::move(batch));
}
} // namespace

QCoro::Task<void> LocalDuvuZirService::batchInsertDocRepos(QList<Repo> repos)
{
    if (repos.isEmpty())
        co_return;
    // The list is copied and not moved, since the loop below still reads the tags from it.
    co_await insertBatch(_path, kRepo, repos, &ModelConverter::docRepositoryToMap);
    QList<std::pair<QString, QStringList>> links;
    // A deleted repository goes in with no names, whatever its tag text says, so that
    // `mirrorReceivedTags` lets go of its links.
    for (const Repo &repo : repos)
        links.append({repo.uuid.toString(), repo.deleted ? QStringList() : LocalTagService::splitTagsText(repo.tags)});
    co_await mirrorReceivedTags(QStringLiteral("doc_repo"), std::move(links));
}

QCoro::Task<void> LocalDuvuZirService::mirrorReceivedTags(QString targetType,
                                                          QList<std::pair<QString, QStringList>> links)
{
    // A row without tags, or deleted, lets go of the tags it had here: only those that
    // hold a link are looked at, so a burst of untagged rows costs one read.
    QStringList untagged;
    for (const auto &[target, names] : links)
        if (names.isEmpty())
            untagged << target;
    // The untagged targets that hold at least one live link here, and so have something to let go
    // of.
    QSet<QString> linked;
    constexpr qsizetype kChunk = 400;
    for (qsizetype at = 0; at < untagged.size(); at += kChunk) {
        const QStringList part = untagged.mid(at, kChunk);
        QList<base::SqlValue> args{targetType};
        for (const QString &id : part)
            args << id;
        const auto rows = co_await queryRows(
            _path,
            QStringLiteral("SELECT DISTINCT targetId FROM zolt_tag_relation WHERE targetType = ? AND deleted = 0 AND "
                           "targetId IN (")
                + base::sql::placeholders(part.size()) + u')',
            std::move(args));
        for (const base::RowMap &row : rows)
            if (const auto id = row.optText(QStringLiteral("targetId")))
                linked.insert(*id);
    }
    auto &tags = LocalTagService::getInstance(_path);
    // With A tagged x, and B and C untagged, of which only B holds a link here, A and B are
    // refreshed and C is left out. The refreshes run one after another, each awaited before the
    // next starts.
    for (const auto &[target, names] : links)
        if (!names.isEmpty() || linked.contains(target))
            co_await tags.refreshTagsForTarget(names, targetType, target);
}

QCoro::Task<void> LocalDuvuZirService::batchInsertDocGroups(QList<Group> groups)
{
    return insertBatch(_path, kGroup, std::move(groups), &ModelConverter::docGroupToMap);
}

// Ends at once on an empty list; otherwise `mirrorNodeTagsOf` does the whole work, the writing of
// the rows included.
QCoro::Task<void> LocalDuvuZirService::batchInsertDocNodes(QList<Node> nodes)
{
    if (nodes.isEmpty())
        return doneTask();
    return mirrorNodeTagsOf(std::move(nodes));
}

// Writes the node rows first and their tag links second, in separate steps. The list is copied for
// the insert because the links are built from it afterwards, and a deleted node passes no names,
// so it loses its links.
QCoro::Task<void> LocalDuvuZirService::mirrorNodeTagsOf(QList<Node> nodes)
{
    co_await insertBatch(_path, kNode, nodes, &ModelConverter::docNodeToMap);
    QList<std::pair<QString, QStringList>> links;
    for (const Node &n : nodes)
        links.append({n.uuid.toString(), n.deleted ? QStringList() : LocalTagService::splitTagsText(n.tags)});
    co_await mirrorReceivedTags(QStringLiteral("doc_node"), std::move(links));
}

// Writes each row under its own uuid and does not look for another content row of the same node.
// Settling on one row per node is the work of `LocalDuvuZirContentService::oneRowPerNode`, which
// hands back the rows left for the caller to write.
QCoro::Task<void> LocalDuvuZirService::batchInsertDocNodeContents(QList<Content> contents)
{
    return insertBatch(_path, kContent, std::move(contents), &ModelConverter::docNodeContentFullToMap);
}

} // namespace local_store
