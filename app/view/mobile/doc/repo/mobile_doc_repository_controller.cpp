/*
 * Loads a repository, its folders and their document counts, and keeps them current while the page
 * is open. refresh reads the repository first and then the folders, whose counts are fetched
 * before the view is updated. Deletions and document changes from elsewhere mark the folder list
 * unread in the follower, which reloads it through readGroupsIfMounted. The coroutines hold a
 * QPointer to the controller and check it after waiting, since the page may close meanwhile.
 */
#include "app/view/mobile/doc/repo/mobile_doc_repository_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/edit/edit_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/doc/doc_group_write_follower.h"
#include "app/view/mobile/doc/mobile_doc_deletions.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace tavrio {

MobileDocRepositoryController::MobileDocRepositoryController(QString docRepoId_, QObject *parent)
    : MvcController(parent), docRepoId(std::move(docRepoId_))
{
}

MobileDocRepositoryController::~MobileDocRepositoryController()
{
    // The listener is removed from the space it was added to, which need not be the current one
    // any more. A null id means none was added.
    if (!_spaceId.isNull())
        EditServiceImpl::getInstance(_spaceId).removeListener(this);
}

DocServiceImpl &MobileDocRepositoryController::docService()
{
    // The service of the space current at first use is kept, so later calls stay with that space.
    if (!_docService)
        _docService = &DocServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return *_docService;
}

int MobileDocRepositoryController::docCountFor(const cloud_client::DuvuZirGroup &group) const
{
    // The key must have the same uuid text form that fetchGroupDocCounts sends. A folder without
    // an entry counts as 0.
    return groupDocCounts.value(group.uuid.toString(), 0);
}

int MobileDocRepositoryController::docCount() const
{
    int sum = 0;
    for (const int count : groupDocCounts)
        sum += count;
    return sum;
}

QStringList MobileDocRepositoryController::tags() const
{
    QStringList names;
    if (!repository)
        return names;
    // The tags are stored as one comma separated text: "a, b,,c " gives a, b and c. Duplicates are
    // kept.
    for (const QString &part : repository->tags.value_or(QString()).split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

qint64 MobileDocRepositoryController::sortKey(const cloud_client::DuvuZirGroup &group)
{
    // A folder with no orderIndex and id 57 comes after folders placed 0 to 5.
    return group.orderIndex.value_or(group.id.value_or(0));
}

void MobileDocRepositoryController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcController::onInitState(context, state);
    // Listening starts before the first load, so a change that arrives during it is not missed.
    listenForDeletions(context);
    content::startDetached(refresh(), QStringLiteral("加载文档仓库失败"));
}

void MobileDocRepositoryController::listenForDeletions(QWidget *context)
{
    // The context is renewed on each call, while the registration below happens once per
    // controller.
    _context = context;
    if (!_spaceId.isNull())
        return;
    _spaceId = SpaceUtil::getCurrentSpaceId();
    QPointer<MobileDocRepositoryController> self(this);
    EditServiceImpl::getInstance(_spaceId).addListener(this, [self](const EditEvent &event) -> QCoro::Task<void> {
        if (self)
            self->onDeletedElsewhere(event);
        co_return;
    });
    // onDeletedElsewhere uses the follower without a null check, which holds because listener and
    // follower are set up in the same call.
    _groupFollower = new DocGroupWriteFollower(
        {[this] { return docRepoId.isEmpty() ? std::nullopt : std::optional<QString>(docRepoId); },
         [this] { return groups; }, [this] { return readGroupsIfMounted(); }},
        this);
    // Documents created, deleted, restored or moved between folders change the counts,
    // whoever wrote them: another page, the AI tools, the MCP server, another device.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::docNode && !docRepoId.isEmpty())
            _groupFollower->markUnread();
    });
}

QCoro::Task<void> MobileDocRepositoryController::readGroupsIfMounted()
{
    // The page may be gone by the time the follower asks for a reload; then the task ends without
    // a query.
    if (mounted() && !docRepoId.isEmpty())
        co_await queryGroupList();
}

void MobileDocRepositoryController::onDeletedElsewhere(const EditEvent &event)
{
    switch (event.type) {
    case EditEventType::docRepoDeleted: {
        if (event.id != docRepoId)
            return;
        // The ids are collected now and copied into the timer's function, as the list may have
        // changed by the time it runs.
        QStringList groupIds;
        for (const auto &group : groups)
            groupIds << group.uuid.toString();
        // After this event's other listeners, so none of them meets a page being torn down.
        QPointer<MobileDocRepositoryController> self(this);
        QTimer::singleShot(0, this, [self, groupIds] {
            if (self && self->mounted() && self->_context)
                mobile_doc_deletions::leaveToRepositoryList(self->_context, self->docRepoId, groupIds);
        });
        return;
    }
    case EditEventType::docGroupDeleted:
        // Deleted folders of other repositories are ignored, since they change nothing on this
        // page.
        if (std::any_of(groups.begin(), groups.end(), [&](const auto &g) { return g.uuid.toString() == event.id; }))
            _groupFollower->markUnread();
        return;
    case EditEventType::docDeleted:
        // The counts of the folder it was in drop by one; which folder that was is no longer stored.
        if (!groups.isEmpty())
            _groupFollower->markUnread();
        return;
    default: return;
    }
}

void MobileDocRepositoryController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcController::onDidUpdateWidget(context, old);
    // The new controller needs its own listener; the old one's registration ends with the old
    // controller.
    listenForDeletions(context);
    auto *previous = qobject_cast<MobileDocRepositoryController *>(old);
    // For the same repository the loaded state is taken over without a query, so the page does not
    // flash empty and stays in sorting form. A different id, or an old controller of another type,
    // leads to a full load.
    if (previous && previous->docRepoId == docRepoId) {
        _docService = previous->_docService;
        repository = previous->repository;
        groups = previous->groups;
        groupDocCounts = previous->groupDocCounts;
        isSorting = previous->isSorting;
        updateView();
        return;
    }
    content::startDetached(refresh(), QStringLiteral("加载文档仓库失败"));
}

QCoro::Task<void> MobileDocRepositoryController::refresh()
{
    QPointer<MobileDocRepositoryController> self(this);
    co_await queryDocRepo();
    // If the controller was deleted during the wait, touching any member would be invalid, so the
    // check comes before the next call.
    if (!self)
        co_return;
    co_await queryGroupList();
}

QCoro::Task<void> MobileDocRepositoryController::queryDocRepo()
{
    QPointer<MobileDocRepositoryController> self(this);
    auto repo = co_await docService().queryDocRepo(docRepoId);
    if (!self)
        co_return;
    repository = std::move(repo);
    updateView();
}

QCoro::Task<void> MobileDocRepositoryController::queryGroupList()
{
    QPointer<MobileDocRepositoryController> self(this);
    const auto response = co_await docService().queryDocGroupList(docRepoId, std::nullopt);
    if (!self)
        co_return;
    // An answer without a data array leaves the folders and counts as they were, while an empty
    // array clears them.
    if (response.data && response.data->is_object() && response.data->contains("data")
        && (*response.data)["data"].is_array()) {
        QList<cloud_client::DuvuZirGroup> loaded;
        for (const auto &row : (*response.data)["data"])
            loaded << cloud_client::DuvuZirGroup::fromJson(row);
        // The stable sort keeps folders with equal keys in the order the service returned them.
        std::stable_sort(loaded.begin(), loaded.end(),
                         [](const auto &a, const auto &b) { return sortKey(a) < sortKey(b); });
        groups = loaded;
        co_await fetchGroupDocCounts(loaded);
        if (!self)
            co_return;
    }
    updateView();
}

QCoro::Task<void> MobileDocRepositoryController::fetchGroupDocCounts(QList<cloud_client::DuvuZirGroup> folders)
{
    QPointer<MobileDocRepositoryController> self(this);
    // Until the answer arrives, docCountFor gives 0 for each folder.
    groupDocCounts.clear();
    QStringList uuids;
    for (const auto &group : folders)
        uuids << group.uuid.toString();
    // The counts are gathered in a local first, because the controller may only be written to
    // after the check below.
    QHash<QString, int> result;
    try {
        const auto counts = co_await docService().queryDocCountsOfGroups(uuids);
        for (auto it = counts.begin(); it != counts.end(); ++it)
            result.insert(it.key(), int(it.value()));
    } catch (const std::exception &error) {
        // A failing count shows none.
        qWarning().noquote() << "统计文件夹文档失败:" << error.what();
    }
    if (!self)
        co_return;
    groupDocCounts = result;
}

QCoro::Task<void> MobileDocRepositoryController::reloadAfterOwnGroupWrite()
{
    // The write's own notice may have started the reload that reads it already.
    if (_groupFollower)
        co_await _groupFollower->reloadAfterOwnWrite();
    else
        co_await queryGroupList();
}

QCoro::Task<void> MobileDocRepositoryController::updateGroup(cloud_client::DuvuZirGroup group)
{
    // The group is taken by value, so the caller's copy may go away while the write is running. If
    // the write throws, the reload is skipped.
    QPointer<MobileDocRepositoryController> self(this);
    co_await docService().updateDocGroup(std::move(group));
    if (!self)
        co_return;
    co_await reloadAfterOwnGroupWrite();
}

QCoro::Task<void> MobileDocRepositoryController::deleteGroup(cloud_client::DuvuZirGroup group)
{
    QPointer<MobileDocRepositoryController> self(this);
    co_await docService().deleteDocGroup(std::move(group));
    if (!self)
        co_return;
    co_await reloadAfterOwnGroupWrite();
}

void MobileDocRepositoryController::toggleSortingMode()
{
    isSorting = !isSorting;
    updateView();
}

void MobileDocRepositoryController::reorderGroups(int oldIndex, int newIndex)
{
    // This also covers an empty list, so the upper bound of the clamp below cannot fall under 0.
    if (oldIndex < 0 || oldIndex >= groups.size())
        return;
    // Taking the folder out moves the later places down by one. In A B C D E, moving 1 to 4
    // becomes a move to 3 and gives A C D B E.
    if (oldIndex < newIndex)
        --newIndex;
    newIndex = std::clamp(newIndex, 0, int(groups.size()) - 1);
    // takeAt runs before insert, so newIndex refers to the shortened list, where size - 1 of the
    // full list means the end.
    groups.insert(newIndex, groups.takeAt(oldIndex));
    // Every folder takes its position, so the stored order never has gaps or ties.
    for (qsizetype i = 0; i < groups.size(); ++i)
        groups[i].orderIndex = qint64(i);
    // The save runs on its own, and the view below shows the new order without waiting for it.
    content::startDetached(docService().updateDocGroupList(groups), QStringLiteral("保存文件夹顺序失败"));
    updateView();
}

} // namespace tavrio
