/*
 * Works out which repository, group and document the workspace opens. findWorkspace() tries the
 * recent repositories, then the listed ones from the newest update down, and passes each candidate
 * to targetFor(), which checks that it exists and adds a default group and node. createWorkspace()
 * makes a repository, a group and a document in that order, because each needs the id of the one
 * before. The coroutines read _spaceId after waits, so the finder must outlive the tasks it
 * starts.
 */
#include "app/view/desktop/doc/doc_workspace_finder.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/note/recent_items_service.h"
#include "app/view/desktop/doc/doc_group_tab_controller.h"
#include "app/view/desktop/doc/doc_last_opened_group.h"
#include "base/error.h"

#include <QDebug>

#include <algorithm>

namespace tavrio {

namespace {

// The pointer leads into the response, so the caller must keep the response alive while using it.
// Null when the data is no object or holds no array under "data".
const base::Json *dataList(const cloud_client::ZoltResponse &response)
{
    if (!response.data || !response.data->is_object())
        return nullptr;
    const auto it = response.data->find("data");
    return it != response.data->end() && it->is_array() ? &*it : nullptr;
}

// A repository with neither time gives 0 and so sorts behind those that have one.
qint64 updatedMicros(const cloud_client::DuvuZirRepository &repo)
{
    if (repo.updateTime)
        return repo.updateTime->micros();
    if (repo.createTime)
        return repo.createTime->micros();
    return 0;
}

} // namespace

QString DocWorkspaceTarget::path() const
{
    return QStringLiteral("/doc/repo/") + repoId;
}

// An empty id is left out just like a missing one, so a reader of the map never meets an empty
// string.
QVariantMap DocWorkspaceTarget::extra() const
{
    QVariantMap map;
    if (groupId && !groupId->isEmpty())
        map.insert(QStringLiteral("docGroupId"), *groupId);
    if (nodeId && !nodeId->isEmpty())
        map.insert(QStringLiteral("docNodeId"), *nodeId);
    return map;
}

DocWorkspaceFinder::DocWorkspaceFinder(QString spaceId) : _spaceId(std::move(spaceId)) {}

DocServiceImpl &DocWorkspaceFinder::docService() const
{
    return DocServiceImpl::getInstance(_spaceId);
}

QCoro::Task<bool> DocWorkspaceFinder::repoExists(QString repoId)
{
    if (repoId.isEmpty())
        co_return false;
    const auto repo = co_await docService().queryDocRepo(repoId);
    // A row that is still stored but marked deleted counts as missing.
    co_return repo.has_value() && !repo->deleted;
}

QCoro::Task<std::optional<QString>> DocWorkspaceFinder::defaultGroupForRepo(QString repoId)
{
    if (repoId.isEmpty())
        co_return std::nullopt;
    const auto response = co_await docService().queryDocGroupList(repoId, std::nullopt);
    const base::Json *list = dataList(response);
    if (!list || list->empty())
        co_return std::nullopt;
    QList<cloud_client::DuvuZirGroup> groups;
    for (const auto &row : *list)
        groups << cloud_client::DuvuZirGroup::fromJson(row);
    // Sorted before the fallback below, so first() means the first group in display order.
    DocGroupTabController::sortForDisplay(groups);
    // The remembered group counts only while it is still in the list; a stale id falls through to
    // the first group.
    if (const auto last = DocLastOpenedGroup::read(repoId))
        for (const auto &group : groups)
            if (group.uuid.toString() == *last)
                co_return *last;
    co_return groups.first().uuid.toString();
}

QCoro::Task<std::optional<QString>> DocWorkspaceFinder::defaultNodeForGroup(QString groupId)
{
    auto nodes = co_await docService().queryDocNodeList(groupId);
    if (nodes.isEmpty())
        co_return std::nullopt;
    // Sorts by order index, else by row id, else 0. A node without an index but with id 1 comes
    // before one with index 2; equal keys keep the service's order.
    const auto key = [](const cloud_client::DuvuZirNode &n) { return n.orderIndex.value_or(n.id.value_or(0)); };
    std::stable_sort(nodes.begin(), nodes.end(), [&key](const auto &a, const auto &b) { return key(a) < key(b); });
    co_return nodes.first().uuid.toString();
}

QCoro::Task<std::optional<QString>> DocWorkspaceFinder::firstRepositoryId()
{
    const auto response = co_await docService().queryDocRepositoryList(std::nullopt, 1, std::nullopt);
    const base::Json *list = dataList(response);
    if (!list || list->empty())
        co_return std::nullopt;
    const QString uuid = cloud_client::DuvuZirRepository::fromJson(list->front()).uuid.toString();
    // An empty uuid becomes none, so callers need not test for an empty string.
    co_return uuid.isEmpty() ? std::nullopt : std::optional<QString>(uuid);
}

QCoro::Task<std::optional<DocWorkspaceTarget>> DocWorkspaceFinder::targetFor(QString repoId, bool removeMissingRecent)
{
    if (!co_await repoExists(repoId)) {
        // Just a repository found missing leaves the recent list; a throw from the check above
        // passes this by.
        if (removeMissingRecent)
            RecentItemsService::instance().removeRecentItem(repoId);
        co_return std::nullopt;
    }
    // A repository without groups is still a target, with neither group nor node.
    DocWorkspaceTarget target{repoId, co_await defaultGroupForRepo(repoId), std::nullopt};
    if (target.groupId)
        target.nodeId = co_await defaultNodeForGroup(*target.groupId);
    co_return target;
}

QCoro::Task<std::optional<DocWorkspaceTarget>> DocWorkspaceFinder::findWorkspace()
{
    for (const RecentItem &recent : RecentItemsService::instance().getRecentDocs(kRecentLimit)) {
        // Caught inside the loop: one recent repository that fails to load doesn't stop the next
        // from being tried.
        try {
            if (auto target = co_await targetFor(recent.id, true))
                co_return target;
        } catch (const std::exception &e) {
            qWarning().noquote() << "[DocWorkspace] recent repository" << recent.id << e.what();
        }
    }
    // One try holds the request and the loop, so here a throw ends the search with none.
    try {
        const auto response = co_await docService().queryDocRepositoryList(std::nullopt, kListLimit, std::nullopt);
        const base::Json *list = dataList(response);
        if (!list)
            co_return std::nullopt;
        QList<cloud_client::DuvuZirRepository> repos;
        for (const auto &row : *list) {
            auto repo = cloud_client::DuvuZirRepository::fromJson(row);
            // Without a uuid there is nothing to open or look up.
            if (!repo.uuid.isEmpty())
                repos << repo;
        }
        std::stable_sort(repos.begin(), repos.end(),
                         [](const auto &a, const auto &b) { return updatedMicros(a) > updatedMicros(b); });
        for (const auto &repo : repos)
            if (auto target = co_await targetFor(repo.uuid.toString()))
                co_return target;
    } catch (const std::exception &e) {
        qWarning().noquote() << "[DocWorkspace] listing repositories" << e.what();
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<DocWorkspaceTarget>> DocWorkspaceFinder::createWorkspace()
{
    cloud_client::DuvuZirRepository repo;
    repo.title = kRepoTitle;
    const auto response = co_await docService().createDocRepository(repo);
    // The id comes from the answer if it names one, else from the row sent, else from the first
    // repository the service lists.
    QString repoId = repo.uuid.toString();
    if (response.data && response.data->is_object())
        if (const auto uuid = base::stringMember(*response.data, "uuid"); uuid && !uuid->isEmpty())
            repoId = *uuid;
    if (repoId.isEmpty())
        repoId = (co_await firstRepositoryId()).value_or(QString());
    // Throws here, whereas a group that can't be found afterwards gives none: callers must handle
    // both.
    if (repoId.isEmpty())
        throw base::Error(kCreateFailed);
    cloud_client::DuvuZirGroup group;
    group.title = kGroupTitle;
    group.docRepoId = repoId;
    group.orderIndex = 0;
    co_await docService().createDocGroup(group);
    // The group is read back from the repository's list, and the id found there goes into the
    // node.
    const auto groupId = co_await defaultGroupForRepo(repoId);
    if (!groupId)
        co_return std::nullopt;
    cloud_client::DuvuZirNode node;
    node.title = kNodeTitle;
    node.docNodeType = QStringLiteral("richtext");
    node.docRepoId = repoId;
    node.docGroupId = *groupId;
    node.orderIndex = 0;
    co_await docService().createDocNode(node);
    std::optional<QString> nodeId = node.uuid.toString();
    // Without an id of its own the node is looked up as the group's first.
    if (nodeId->isEmpty())
        nodeId = co_await defaultNodeForGroup(*groupId);
    co_return DocWorkspaceTarget{repoId, groupId, nodeId};
}

} // namespace tavrio
