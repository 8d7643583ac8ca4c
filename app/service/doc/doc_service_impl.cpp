/*
 * Carries out one space's document operations on its local database and passes the changes on. A
 * local write goes to the store, which hands back the row as stored; that row is pushed to the
 * backup in the background and announced, and a node's content rows and tags are then brought in
 * line. Rows from other devices come in through mergeRows, which holds a lock while they pass the
 * merge store and reach the tables. Open editors hear of deletions only after that lock is
 * released.
 */
#include "app/service/doc/doc_service_impl.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/instance_map.h"
#include "local_store/src/database/model_converter.h"
#include "local_store/src/services/instance_map.h"
#include "local_store/src/services/local_duvu_zir_content_service.h"
#include "local_store/src/services/local_duvu_zir_service.h"
#include "local_store/src/services/local_tag_scan_service.h"

#include <QSet>

namespace tavrio {

namespace {

local_store::LocalDuvuZirService &docs(const QString &path)
{
    return local_store::LocalDuvuZirService::getInstance(path);
}

local_store::LocalDuvuZirContentService &contents(const QString &path)
{
    return local_store::LocalDuvuZirContentService::getInstance(path);
}

// The key holds the group's uuid and no space id, so the state is found by the group alone.
QString expandStatusKey(const QString &groupUuid)
{
    return QString(QLatin1String(DocServiceImpl::kExpandStatusKeyPrefix) + groupUuid);
}

} // namespace

// Merges of one space must meet in the same instance, because the lock that keeps them apart is a
// member of it.
DocServiceImpl &DocServiceImpl::getInstance(const QString &spaceId)
{
    return base::InstanceMap<DocServiceImpl>::get(spaceId, [&] { return new DocServiceImpl(spaceId); });
}

void DocServiceImpl::resetForTesting()
{
    base::InstanceMap<DocServiceImpl>::reset();
}

DocServiceImpl::DocServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

DocServiceImpl::~DocServiceImpl() = default;

QCoro::Task<QString> DocServiceImpl::databasePath() const
{
    return SpaceUtil::getDatabasePath(_spaceId);
}

// Takes the rows as the store wrote them, not as the caller gave them. They are copied first
// because the push and the announcement each consume a set. The push is detached: the caller does
// not wait for it, and the announcement goes out whether or not it succeeds.
void DocServiceImpl::afterWrite(ZoltbakDataType type, std::vector<base::Json> rows)
{
    std::vector<base::Json> eventRows = rows;
    content::startDetached(content::pushRows(_spaceId, type, std::move(rows)),
                           QStringLiteral("发送数据到 zoltbak 失败: "));
    onUpdateRows(type, std::move(eventRows));
}

// Rebuilds the tag relations of one stored row. It must run after the store's write, since the
// scanner is given only the row's id and has to find the row in the database. Rows without tags
// are left at once.
QCoro::Task<void> DocServiceImpl::tagStep(QString databasePath, ZoltbakDataType type, std::optional<QString> tags,
                                          QString uuid)
{
    if (!tags || tags->isEmpty())
        co_return;
    // Tag rows and relations as a saved note gets them: every name exists as
    // a tag first, then the relations of this one row are rebuilt.
    auto &tagService = TagServiceImpl::getInstance(_spaceId);
    const QStringList names = content::readTagNames(tags);
    for (const QString &name : names)
        co_await tagService.ensureTagExists(name);
    const auto scanner = [&]() -> local_store::LocalTagScanService & {
        return local_store::LocalTagScanService::getInstance(databasePath);
    };
    // Anything that is not a repository is scanned as a node, so only these two kinds may be
    // passed in.
    QStringList ids{uuid};
    if (type == ZoltbakDataType::docRepository)
        co_await scanner().scanDocReposByIds(std::move(ids));
    else
        co_await scanner().scanDocNodesByIds(std::move(ids));
}

// Repositories

QCoro::Task<DocService::Response> DocServiceImpl::queryDocRepositoryList(std::optional<qint64> beforeTime, int limit,
                                                                         std::optional<QStringList> tagNames)
{
    const QString path = co_await databasePath();
    QStringList names = tagNames.value_or(QStringList());
    co_return co_await docs(path).queryDocRepositoryList(beforeTime, limit, std::move(names));
}

QCoro::Task<std::optional<DocService::Repo>> DocServiceImpl::queryDocRepo(QString uuid)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocRepo(std::move(uuid));
}

QCoro::Task<QStringList> DocServiceImpl::queryDocRepoTagList()
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocRepoTagList();
}

QCoro::Task<DocService::Response> DocServiceImpl::createDocRepository(Repo repo)
{
    const QString path = co_await databasePath();
    // The store fills this with the row it wrote. It starts as a copy because repo itself is moved
    // away, and everything after the write must use the stored row.
    Repo stored = repo;
    Response response = co_await docs(path).createDocRepository(std::move(repo), &stored);
    afterWrite(ZoltbakDataType::docRepository, content::rowsOf(stored));
    co_await tagStep(path, ZoltbakDataType::docRepository, stored.tags, stored.uuid.toString());
    co_return response;
}

QCoro::Task<DocService::Response> DocServiceImpl::updateDocRepository(Repo repo)
{
    const QString path = co_await databasePath();
    Repo stored = repo;
    Response response = co_await docs(path).updateDocRepository(std::move(repo), &stored);
    afterWrite(ZoltbakDataType::docRepository, content::rowsOf(stored));
    co_await tagStep(path, ZoltbakDataType::docRepository, stored.tags, stored.uuid.toString());
    co_return response;
}

QCoro::Task<DocService::Response> DocServiceImpl::deleteDocRepository(Repo repo)
{
    // Stamped before the store call, and the same record is pushed afterwards, so the local row
    // and the other devices get one delete time. That is also why repo is copied into the store
    // call and not moved.
    content::stampDeleted(repo, base::DateTime::now(), content::signedInUserId());
    const QString path = co_await databasePath();
    // The repository soft-deletes the whole tree; only the repository row travels.
    Response response = co_await docs(path).deleteDocRepository(repo);
    afterWrite(ZoltbakDataType::docRepository, content::rowsOf(repo));
    co_return response;
}

// Groups

QCoro::Task<DocService::Response> DocServiceImpl::queryDocGroupList(std::optional<QString> repoUuid,
                                                                    std::optional<int> limit)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocGroupList(std::move(repoUuid), limit);
}

QCoro::Task<std::optional<DocService::Group>> DocServiceImpl::queryDocGroup(QString uuid)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocGroup(std::move(uuid));
}

QCoro::Task<void> DocServiceImpl::createDocGroup(Group group)
{
    const QString path = co_await databasePath();
    Group stored = group;
    co_await docs(path).createDocGroup(std::move(group), &stored);
    afterWrite(ZoltbakDataType::docGroup, content::rowsOf(stored));
}

QCoro::Task<void> DocServiceImpl::updateDocGroup(Group group)
{
    // Group updates get their time and user here; updates of repositories and nodes are passed to
    // the store as the caller gave them.
    content::stampUpdated(group, base::DateTime::now(), content::signedInUserId());
    const QString path = co_await databasePath();
    Group stored = group;
    co_await docs(path).updateDocGroup(std::move(group), &stored);
    afterWrite(ZoltbakDataType::docGroup, content::rowsOf(stored));
}

QCoro::Task<void> DocServiceImpl::updateDocGroupList(QList<Group> groups)
{
    // Read once for the whole list, so all its groups carry the same time and user.
    const auto now = base::DateTime::now();
    const auto user = content::signedInUserId();
    for (Group &group : groups)
        content::stampUpdated(group, now, user);
    const QString path = co_await databasePath();
    QList<Group> stored = groups;
    co_await docs(path).updateDocGroupList(std::move(groups), &stored);
    afterWrite(ZoltbakDataType::docGroup, content::rowsOf(stored));
}

QCoro::Task<void> DocServiceImpl::deleteDocGroup(Group group)
{
    content::stampDeleted(group, base::DateTime::now(), content::signedInUserId());
    const QString path = co_await databasePath();
    co_await docs(path).deleteDocGroup(group);
    afterWrite(ZoltbakDataType::docGroup, content::rowsOf(group));
}

// Nodes and contents

QCoro::Task<QList<DocService::Node>> DocServiceImpl::queryDocNodeList(std::optional<QString> groupUuid)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocNodeList(std::move(groupUuid));
}

QCoro::Task<QHash<QString, qint64>> DocServiceImpl::queryDocCountsOfGroups(QStringList groupUuids)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocCountsOfGroups(std::move(groupUuids));
}

QCoro::Task<local_store::LocalDuvuZirService::CountedNodes> DocServiceImpl::queryDocNodeListCounted(QString groupUuid)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocNodeListCounted(std::move(groupUuid));
}

QCoro::Task<std::optional<DocService::Node>> DocServiceImpl::queryNode(QString uuid)
{
    const QString path = co_await databasePath();
    co_return co_await contents(path).queryNode(std::move(uuid));
}

QCoro::Task<void> DocServiceImpl::createDocNode(Node node)
{
    const QString path = co_await databasePath();
    Node stored = node;
    co_await docs(path).createDocNode(std::move(node), &stored);
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(stored));
    co_await tagStep(path, ZoltbakDataType::docNode, stored.tags, stored.uuid.toString());
}

// The node row goes out first, then the content rows that hold copies of its data, then its tag
// relations are rebuilt. All three work from the stored row.
QCoro::Task<void> DocServiceImpl::updateDocNode(Node node)
{
    const QString path = co_await databasePath();
    Node stored = node;
    co_await docs(path).updateDocNode(std::move(node), &stored);
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(stored));
    co_await contentsFollow(path, {stored});
    co_await tagStep(path, ZoltbakDataType::docNode, stored.tags, stored.uuid.toString());
}

// The contents of all the nodes follow in one call; no tag step runs for a list.
QCoro::Task<void> DocServiceImpl::updateDocNodeList(QList<Node> nodes)
{
    const QString path = co_await databasePath();
    QList<Node> stored = nodes;
    co_await docs(path).updateDocNodeList(std::move(nodes), &stored);
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(stored));
    co_await contentsFollow(path, stored);
}

// Content rows hold copies of some of their node's data, and this brings them in line after a node
// changed. The store answers the content rows it touched; with none there is nothing to send. Each
// one sent names its own time as the version it replaced: a row with time 500 names 500, so a
// device holding version 500 sees that nothing it wrote was lost.
QCoro::Task<void> DocServiceImpl::contentsFollow(QString databasePath, QList<Node> nodes)
{
    QStringList ids;
    for (const Node &node : nodes)
        ids << node.uuid.toString();
    const QList<Content> followed = co_await contents(databasePath).followNodes(std::move(ids), false);
    if (followed.isEmpty())
        co_return;
    std::vector<base::Json> rows = content::rowsOf(followed);
    // The same version of the words, only its copies of the node changed: a device that
    // holds it takes the row and finds no edit of its own replaced.
    for (base::Json &row : rows)
        ZoltbakRowMergeHelper::nameReplacedVersion(row, ZoltbakRowMergeHelper::rowTime(row));
    afterWrite(ZoltbakDataType::docNodeContent, std::move(rows));
}

QCoro::Task<DocService::Response> DocServiceImpl::deleteDocNode(Node node)
{
    content::stampDeleted(node, base::DateTime::now(), content::signedInUserId());
    const QString path = co_await databasePath();
    Response response = co_await docs(path).deleteDocNode(node);
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(node));
    co_return response;
}

QCoro::Task<DocService::Response> DocServiceImpl::deleteDocNodeList(QList<Node> nodes)
{
    // One time and one user for the whole list, stamped before the store call so that the pushed
    // rows carry the same deletion as the local ones.
    const auto now = base::DateTime::now();
    const auto user = content::signedInUserId();
    for (Node &node : nodes)
        content::stampDeleted(node, now, user);
    const QString path = co_await databasePath();
    Response response = co_await docs(path).deleteDocNodeList(nodes);
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(nodes));
    co_return response;
}

QCoro::Task<std::optional<DocService::Content>> DocServiceImpl::queryNodeContent(QString nodeUuid)
{
    const QString path = co_await databasePath();
    co_return co_await contents(path).queryNodeContent(std::move(nodeUuid));
}

// The plain form, for callers that need neither the stored row nor the one it replaced.
QCoro::Task<DocService::Response> DocServiceImpl::updateDocNodeContent(Content content)
{
    return updateDocNodeContent(std::move(content), nullptr, nullptr);
}

// Both pointers may be null. Otherwise written receives the row as stored, and replaced receives
// the row that stood there before, or none when the node had no content.
QCoro::Task<DocService::Response> DocServiceImpl::updateDocNodeContent(Content content, Content *written,
                                                                       std::optional<Content> *replaced)
{
    const QString path = co_await databasePath();
    // The version this edit started from: the one the caller read (its update time), never
    // later than the one stored here. Other devices tell by it whether the edit replaced
    // words of theirs it never saw.
    const std::optional<base::DateTime> editedFrom = content.updateTime;
    // The store fills stored with the row it wrote and before with the one it found. The caller's
    // update time has to be read above, before content is moved away.
    Content stored = content;
    std::optional<Content> before;
    Response response = co_await contents(path).updateDocNodeContent(std::move(content), &stored, &before);
    std::vector<base::Json> pushed = content::rowsOf(stored);
    // Names the older of the two times. An edit started from version 100 while 150 is stored names
    // 100, so the writer of 150 can tell its words were not seen. An edit that brings time 200
    // over a stored 150 names 150. Without a former row or a time from the caller nothing is
    // named. A single record gives a single row, which is why front is enough.
    if (before && editedFrom)
        ZoltbakRowMergeHelper::nameReplacedVersion(
            pushed.front(), std::min(editedFrom->ms(), ZoltbakRowMergeHelper::rowTime(before->toJson())));
    if (written)
        *written = stored;
    // Moved out only now, as the former row's time was still needed above.
    if (replaced)
        *replaced = std::move(before);
    // The two halves of afterWrite done separately, because the pushed row may name a replaced
    // version, while the announced one is made afresh from the stored record without it.
    content::startDetached(content::pushRows(_spaceId, ZoltbakDataType::docNodeContent, std::move(pushed)),
                           QStringLiteral("发送数据到 zoltbak 失败: "));
    onUpdateRows(ZoltbakDataType::docNodeContent, content::rowsOf(stored));
    co_return response;
}

// Hands both lists to the store in a single call, in place of the base's loop. The parameter
// contents hides the helper of the same name within this function, so the store is reached through
// docs.
QCoro::Task<void> DocServiceImpl::createDocNodesWithContents(QList<Node> nodes, QList<Content> contents)
{
    if (nodes.isEmpty() && contents.isEmpty())
        co_return;
    const QString path = co_await databasePath();
    QList<Node> storedNodes;
    QList<Content> storedContents;
    co_await docs(path).createDocNodesWithContents(std::move(nodes), std::move(contents), &storedNodes,
                                                   &storedContents);
    // Nodes go out before their contents, and an empty list is neither pushed nor announced.
    if (!storedNodes.isEmpty())
        afterWrite(ZoltbakDataType::docNode, content::rowsOf(storedNodes));
    if (!storedContents.isEmpty())
        afterWrite(ZoltbakDataType::docNodeContent, content::rowsOf(storedContents));
}

// Brings a deleted node back to a place that exists. If its group is found it stays there, and
// only a parent that is gone is dropped. If the group is gone, the node moves to the first group
// of its repository, at the top level, and movedTo tells the caller so. Nothing is written and
// none is answered when the node has no row or its repository lists no group.
QCoro::Task<std::optional<DocServiceImpl::RestoredNode>> DocServiceImpl::restoreDocNode(QString uuid)
{
    const QString path = co_await databasePath();
    // Queried directly by uuid with no condition on the deleted flag, since the row wanted here is
    // normally a deleted one.
    const auto rows = co_await local_store::queryRows(
        path, QStringLiteral("SELECT * FROM zolt_doc_node WHERE uuid = ? LIMIT 1"), {uuid});
    if (rows.isEmpty())
        co_return std::nullopt;
    RestoredNode restored{local_store::ModelConverter::docNodeFromMap(rows.first()), std::nullopt};
    Node &node = restored.node;
    const QString group = node.docGroupId.value_or(QString());
    if (group.isEmpty() || !(co_await docs(path).queryDocGroup(group))) {
        const Response listed = co_await docs(path).queryDocGroupList(node.docRepoId, std::nullopt);
        // The answer carries its rows in an array under "data". Any other shape leaves this list
        // empty, which ends the restore below before anything is written.
        QList<Group> groups;
        if (listed.data && listed.data->is_object() && listed.data->contains("data")
            && (*listed.data)["data"].is_array())
            for (const auto &row : (*listed.data)["data"])
                groups << Group::fromJson(row);
        // Where the tabs show them: by order, then as made.
        const auto first = std::min_element(groups.begin(), groups.end(), [](const Group &a, const Group &b) {
            // A group without an order is placed by its id, and by 0 without either. With one
            // group of order 3 and another that has no order but id 2, the keys are 3 and 2, so
            // the second is chosen. On equal keys min_element keeps the one listed first.
            return a.orderIndex.value_or(a.id.value_or(0)) < b.orderIndex.value_or(b.id.value_or(0));
        });
        if (first == groups.end())
            co_return std::nullopt;
        restored.movedTo = *first;
        // Group and repository are set together from the chosen group so they agree, and the
        // parent is cleared because the node no longer sits in the group it was nested in.
        node.docGroupId = first->uuid.toString();
        node.docRepoId = first->docRepoId;
        node.puuid.reset();
    } else if (node.puuid && !node.puuid->isEmpty() && !(co_await contents(path).queryNode(*node.puuid))) {
        node.puuid.reset();
    }
    // The mark, time and user of the deletion are cleared together, so the row that is stored and
    // pushed keeps no trace of it.
    node.deleted = false;
    node.deleteTime.reset();
    node.deleteBy.reset();
    node.updateBy = content::signedInUserId();
    Node stored = node;
    co_await docs(path).updateDocNode(node, &stored);
    // node refers into restored, so this assignment puts the row as stored into the answer.
    node = stored;
    afterWrite(ZoltbakDataType::docNode, content::rowsOf(stored));
    co_await contentsFollow(path, {stored});
    co_await tagStep(path, ZoltbakDataType::docNode, stored.tags, stored.uuid.toString());
    co_return restored;
}

// Puts the given content among its node's versions, dated by the current clock in place of the
// time it came with. Nothing is pushed or announced.
QCoro::Task<void> DocServiceImpl::keepContentVersion(Content content)
{
    const QString path = co_await databasePath();
    content.updateTime = base::DateTime::fromMs(base::Clock::current().nowMs());
    co_await contents(path).keepVersions({std::move(content)});
}

QCoro::Task<QList<DocService::Content>> DocServiceImpl::queryDocList(QString keyword, QStringList tagNames,
                                                                     QString dayText, std::optional<qint64> beforeTime)
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryDocList(std::move(keyword), std::move(tagNames), std::move(dayText), beforeTime);
}

QCoro::Task<QList<DocService::Content>> DocServiceImpl::searchDocByKeyword(std::optional<QString> repoUuid,
                                                                           QString keyword,
                                                                           std::optional<QString> docGroupId,
                                                                           std::optional<int> limitCount)
{
    const QString path = co_await databasePath();
    // The store takes the group before the repository, the reverse of this method's own order.
    // Both are optional strings, so a swap would compile without a word.
    co_return co_await contents(path).searchDocByKeyword(std::move(docGroupId), std::move(repoUuid), std::move(keyword),
                                                         limitCount);
}

// Statistics and tree state

QCoro::Task<DocService::Response> DocServiceImpl::queryCount()
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryCount();
}

QCoro::Task<DocService::Response> DocServiceImpl::queryHeartMap()
{
    const QString path = co_await databasePath();
    co_return co_await docs(path).queryHeartMap();
}

QCoro::Task<QString> DocServiceImpl::readDocTreeExpandStatus(QString groupUuid)
{
    co_return ConfigServiceImpl::instance().readConfig<QString>(expandStatusKey(groupUuid)).value_or(QString());
}

// The state goes to the configuration and not to the space's database, so it is neither pushed to
// the backup nor announced. The call is synchronous; co_return is there to make this a coroutine,
// as the interface asks.
QCoro::Task<void> DocServiceImpl::writeDocTreeExpandStatus(QString groupUuid, QString status)
{
    ConfigServiceImpl::instance().writeConfig(expandStatusKey(groupUuid), QVariant(status));
    co_return;
}

// Synchronisation

namespace {

template <typename Record>
QStringList deletedIdsOf(const QList<Record> &records)
{
    QStringList ids;
    for (const Record &record : records)
        if (record.deleted)
            ids << record.uuid.toString();
    return ids;
}

// Only records live here until now are announced as deleted: a first sync
// brings every deletion ever made, and none of those can be open.
template <typename Record, typename Lookup>
QCoro::Task<QList<Record>> liveAmong(QStringList ids, Lookup lookup)
{
    QList<Record> live;
    // Bounds the ids given to one lookup. For 1200 ids the calls get 500, 500 and 200, as mid
    // stops at the end of the list; for no ids there is no call.
    constexpr qsizetype kLookupChunk = 500;
    for (qsizetype at = 0; at < ids.size(); at += kLookupChunk)
        live += co_await lookup(ids.mid(at, kLookupChunk));
    co_return live;
}

} // namespace

// Takes rows of one kind from other devices. They pass through the merge store, and the winners
// are written to the kind's table. For the tree kinds, the records about to be deleted are looked
// up while they are still live, and their editors are told after the write.
QCoro::Task<void> DocServiceImpl::mergeRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    if (rows.empty())
        co_return;
    // Held from the merge store until the table is written. A second batch let in between would be
    // judged by table times that this one is about to change.
    auto guard = co_await _mergeLock.scopedLock();
    auto batch = co_await content::mergeIntoStore(_spaceId, type, std::move(rows));
    // Contents written here that another device's version replaced without having seen
    // them: kept among the node's versions before the winners go over them, and told.
    if (type == ZoltbakDataType::docNodeContent && !batch.replacedLocal.empty())
        co_await keepReplacedContents(std::exchange(batch.replacedLocal, {}));
    // If replaced contents were kept above, the exchange left an empty list in their place, so the
    // batch can still be moved on whole.
    const auto winners = co_await content::winnersOf(_spaceId, type, std::move(batch));
    const QString path = co_await databasePath();
    auto &repository = docs(path);
    switch (type) {
    case ZoltbakDataType::docRepository: {
        auto list = content::recordsOf<Repo>(winners);
        if (list.isEmpty())
            break;
        // Must be asked before the insert, which marks these rows deleted. If two winners arrive
        // as deleted, one live here and one deleted long ago, only the first is found, and only
        // its tree is cleared and its editors told.
        const QList<Repo> goneHere = co_await liveAmong<Repo>(
            deletedIdsOf(list), [&](QStringList ids) { return docs(path).queryLiveDocRepos(std::move(ids)); });
        // The node ids are collected now because the deletion below takes the nodes out of what a
        // query for live ones can find.
        QList<std::pair<QString, QStringList>> closed;
        for (const Repo &repo : goneHere) {
            const QString uuid = repo.uuid.toString();
            closed.append({uuid, co_await docs(path).queryLiveDocNodeIdsOfRepo(uuid)});
        }
        // Copied and not moved, since the loop below still reads the list.
        co_await repository.batchInsertDocRepos(list);
        // Only the repository's own row travels when one is deleted, so the tree beneath it has to
        // be deleted here too. It gets the repository's delete time, or the present when the row
        // has none.
        for (const Repo &repo : list)
            if (std::any_of(goneHere.begin(), goneHere.end(), [&](const Repo &gone) { return gone.uuid == repo.uuid; }))
                co_await docs(path).deleteDocRepoContents(repo.uuid.toString(),
                                                          repo.deleteTime.value_or(base::DateTime::now()).ms());
        // Released before the editors are told, so that other merges need not wait for what the
        // editors do with the news.
        guard.unlock();
        for (const auto &[uuid, nodeIds] : closed)
            co_await EditServiceImpl::getInstance(_spaceId).notifyDocRepoDeleted(uuid, nodeIds);
        break;
    }
    case ZoltbakDataType::docGroup: {
        auto list = content::recordsOf<Group>(winners);
        if (list.isEmpty())
            break;
        const QList<Group> goneHere = co_await liveAmong<Group>(
            deletedIdsOf(list), [&](QStringList ids) { return docs(path).queryLiveDocGroups(std::move(ids)); });
        // Each deleted group is paired with the nodes it holds, read before the group row is
        // overwritten, so that the editors of those nodes can be told.
        QList<std::pair<QString, QStringList>> closed;
        for (const Group &group : goneHere) {
            const QString uuid = group.uuid.toString();
            QStringList nodeIds;
            for (const Node &node : co_await docs(path).queryDocNodeList(uuid))
                nodeIds << node.uuid.toString();
            closed.append({uuid, nodeIds});
        }
        co_await repository.batchInsertDocGroups(std::move(list));
        guard.unlock();
        for (const auto &[uuid, nodeIds] : closed)
            co_await EditServiceImpl::getInstance(_spaceId).notifyDocGroupDeleted(uuid, nodeIds);
        break;
    }
    case ZoltbakDataType::docNode: {
        auto list = content::recordsOf<Node>(winners);
        if (list.isEmpty())
            break;
        const QList<Node> goneHere = co_await liveAmong<Node>(
            deletedIdsOf(list), [&](QStringList ids) { return docs(path).queryLiveDocNodes(std::move(ids)); });
        // The ids are gathered before the list is moved into the insert, as the contents of these
        // nodes have to follow afterwards.
        QStringList written;
        for (const Node &node : list)
            written << node.uuid.toString();
        co_await docs(path).batchInsertDocNodes(std::move(list));
        // The other device's content rows carry the change too; these may come later.
        co_await contents(path).followNodes(std::move(written), true);
        guard.unlock();
        // As for a deletion made here: an open editor must not save the node back.
        for (const Node &node : goneHere)
            co_await EditServiceImpl::getInstance(_spaceId).notifyDocDeleted(node.uuid.toString());
        break;
    }
    case ZoltbakDataType::docNodeContent:
        if (auto list = content::recordsOf<Content>(winners); !list.isEmpty()) {
            // Filled by oneRowPerNode with the contents of this device that had to give way when
            // each node was brought down to one row.
            QList<Content> replacedHere;
            // Taken from the full list, before it is narrowed, so that the contents of each node
            // named in the batch follow their node.
            QStringList nodes;
            for (const Content &row : list)
                nodes << row.docNodeId.value_or(QString());
            list = co_await contents(path).oneRowPerNode(std::move(list), &replacedHere);
            co_await docs(path).batchInsertDocNodeContents(std::move(list));
            // A row saved before its node moved here names the node's old place.
            co_await contents(path).followNodes(std::move(nodes), true);
            // Those rows went among the node's versions already.
            co_await tellReplacedContents(path, replacedHere);
        }
        break;
    default:
        // Other kinds belong to other services; the merge store still saw them.
        break;
    }
}

// A document without a title still gets a name in the sentence, the placeholder for unnamed ones.
QString DocServiceImpl::localVersionsKeptMessage(const QString &title)
{
    return QStringLiteral("文档「%1」在其他设备上也被修改，本机的版本已保存到它的「历史版本」")
        .arg(title.isEmpty() ? QStringLiteral("未命名") : title);
}

// The replaced rows are not yet in the shape the records read, so they are converted in place
// first. The versions are kept before anyone is told, because the message says they have been
// saved. The caller already holds the merge lock; this takes none of its own.
QCoro::Task<void> DocServiceImpl::keepReplacedContents(std::vector<base::Json> versions)
{
    ZoltModelConvert::convertToVoMap(ZoltbakDataType::docNodeContent, versions);
    const QList<Content> replaced = content::recordsOf<Content>(versions);
    const QString path = co_await databasePath();
    co_await contents(path).keepVersions(replaced);
    co_await tellReplacedContents(path, replaced);
}

// Reports once for each node, however many of its versions were replaced: three versions of one
// document and one of another make two notices. Versions without a node id are passed over. The
// title comes from the version, then from the node's row when that is empty, and the message
// covers the case where both are.
QCoro::Task<void> DocServiceImpl::tellReplacedContents(QString path, QList<Content> replaced)
{
    QSet<QString> told;
    for (const Content &version : replaced) {
        const QString node = version.docNodeId.value_or(QString());
        if (node.isEmpty() || told.contains(node))
            continue;
        told.insert(node);
        QString title = version.title.value_or(QString());
        if (title.isEmpty())
            if (const auto row = co_await contents(path).queryNode(node))
                title = row->title.value_or(QString());
        SyncConflictNotices::instance().reportSaveKept(_spaceId, node, localVersionsKeptMessage(title));
    }
}

QCoro::Task<void> DocServiceImpl::sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows)
{
    // Nodes written past this service (a tag renamed or taken off everywhere): their
    // content rows follow them too.
    QList<Node> nodes;
    if (type == ZoltbakDataType::docNode)
        for (const base::Json &row : rows)
            if (const auto uuid = row.find("uuid"); uuid != row.end() && uuid->is_string()) {
                // Only the uuid is set, because contentsFollow reads nothing else of a node.
                Node node;
                node.uuid = cloud_client::UuidValue(base::fromStd(uuid->get<std::string>()));
                nodes << node;
            }
    // The nodes are gathered before this because the rows are moved away here. Unlike afterWrite,
    // the push is awaited, so the content rows follow only once it has finished.
    co_await content::pushRows(_spaceId, type, std::move(rows));
    if (!nodes.isEmpty())
        co_await contentsFollow(co_await databasePath(), std::move(nodes));
}

// The local writes above end here, and the listeners on the change bus learn of them from this
// call. mergeRows does not use it.
void DocServiceImpl::onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    content::announceUpdate(type, std::move(rows));
}

} // namespace tavrio
