/*
 * Holds the state of the link set panel: the set, all its loaded links and the subset shown.
 * refresh() reads the set and then calls fetchLinkList(), which queries the links, drops those
 * whose target is deleted and runs applyFilters() to derive shownLinks from allLinks. Adding and
 * deleting end in fetchLinkList() too, while writes announced by DataChangeHub lead to a full
 * refresh(). Coroutines that use members after an await hold a QPointer to the controller and test
 * it first, because the panel can close in the meantime.
 */
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"

#include "app/service/doc/doc_service.h"
#include "app/service/link/zolt_link_service.h"
#include "app/service/note/note_service.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service.h"
#include "base/error.h"

#include <QDebug>
#include <QPointer>

#include <vector>

namespace tavrio {

namespace {

// True when the lookup found the target flagged deleted; a failed lookup keeps the link.
QCoro::Task<bool> targetDeleted(cloud_client::ZoltLink link)
{
    // A link without a type matches none of the branches below and counts as not deleted.
    const QString type = link.type.value_or(QString());
    const QString target = link.targetUuid.value_or(QString());
    try {
        if (type == ZoltLinkSetDetailController::kNote) {
            const auto note = co_await NoteService::forSpace().queryNoteByUuid(target);
            // A target that is not found also yields false: only a record that exists and carries
            // the flag drops the link.
            co_return note && note->deleted;
        }
        if (type == ZoltLinkSetDetailController::kDoc) {
            const auto content = co_await DocService::forSpace().queryNodeContent(target);
            co_return content && content->deleted;
        }
        if (type == ZoltLinkSetDetailController::kTask) {
            const auto task = co_await TaskService::forSpace().queryTask(target);
            co_return task && task->deleted;
        }
    } catch (const std::exception &e) {
        qWarning().noquote() << "查询链接内容失败: " + target + ", 错误: " + base::errorMessage(e);
    }
    co_return false;
}

} // namespace

ZoltLinkSetDetailController::ZoltLinkSetDetailController(QString uuid, QObject *parent)
    : ui_kit::MvcContextController(parent), linkSetUuid(std::move(uuid))
{
    // Any link change triggers a reload, whichever set it belongs to, while a set change counts
    // only when it names this set. The uuid is read when the signal arrives, so one taken over in
    // onReplace() is respected.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::link
            || (change.kind == ZoltbakDataType::linkSet && change.ids.contains(linkSetUuid)))
            onWritten();
    });
}

void ZoltLinkSetDetailController::onWritten()
{
    // Writes during a running round are merged: three signals while one refresh is awaited set the
    // flag three times but cause just one more round.
    if (_following) {
        _writtenAgain = true;
        return;
    }
    // The pointer is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, whereas captures would vanish with the temporary lambda at the first suspension.
    [](QPointer<ZoltLinkSetDetailController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->followWrites();
    }(QPointer<ZoltLinkSetDetailController>(this));
}

QCoro::Task<void> ZoltLinkSetDetailController::followWrites()
{
    QPointer<ZoltLinkSetDetailController> self(this);
    _following = true;
    do {
        // Cleared before the read, so a write that arrives while refresh() is under way is noticed
        // by the loop condition.
        _writtenAgain = false;
        co_await refresh();
        if (!self)
            co_return;
    } while (_writtenAgain);
    _following = false;
}

ZoltLinkSetDetailController::~ZoltLinkSetDetailController() = default;

ZoltLinkService &ZoltLinkSetDetailController::linkService()
{
    // The space's service is asked for on each call and not kept in _service, which stays reserved
    // for the one set from outside.
    return _service ? *_service : ZoltLinkService::forSpace();
}

QString ZoltLinkSetDetailController::title() const
{
    // The default covers both a set not loaded yet and one without a title; a title that is
    // present but empty is returned as it is.
    return linkSet && linkSet->title ? *linkSet->title : kDefaultTitle;
}

int ZoltLinkSetDetailController::countOf(const QString &type) const
{
    // Counts in allLinks, so neither the text nor the type filter changes the number.
    return int(std::count_if(allLinks.begin(), allLinks.end(), [&](const auto &l) { return l.type == type; }));
}

QString ZoltLinkSetDetailController::linkKey(const cloud_client::ZoltLink &link)
{
    // A "note" link to target 42 gives "note_42". The key does not depend on the link's own uuid
    // when there is a target, so it survives a link being deleted and added again.
    return link.type.value_or(QString()) + QLatin1Char('_')
           + (link.targetUuid ? *link.targetUuid : link.uuid.toString());
}

void ZoltLinkSetDetailController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    QPointer<ZoltLinkSetDetailController> self(this);
    [](QPointer<ZoltLinkSetDetailController> self) -> QCoro::Task<void> {
        if (self)
            co_await self->refresh();
    }(self);
}

// Carries the filters and loaded data over, so the new controller can be shown without reading
// again. The linkSetUuid given to its constructor is overwritten; a previous controller of another
// type changes nothing.
void ZoltLinkSetDetailController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<ZoltLinkSetDetailController *>(old);
    if (!previous)
        return;
    linkSetUuid = previous->linkSetUuid;
    searchText = previous->searchText;
    typeFilter = previous->typeFilter;
    linkSet = previous->linkSet;
    shownLinks = previous->shownLinks;
    allLinks = previous->allLinks;
}

QCoro::Task<void> ZoltLinkSetDetailController::refresh()
{
    QPointer<ZoltLinkSetDetailController> self(this);
    // The first updateView() shows the loading state before anything is awaited.
    setLoading(true);
    updateView();
    try {
        auto set = co_await linkService().queryLinkSet(linkSetUuid);
        if (!self)
            co_return;
        linkSet = std::move(set);
        co_await fetchLinkList();
    } catch (const std::exception &e) {
        qWarning().noquote() << "加载澜序链失败: " + base::errorMessage(e);
        if (self) {
            // Links of an earlier load must not stay on screen after a failed one; linkSet keeps
            // its last value, so the title remains.
            allLinks.clear();
            shownLinks.clear();
        }
    }
    if (!self)
        co_return;
    // Reached after success and after a caught error alike; otherwise the view would stay on its
    // spinner.
    setLoading(false);
    updateView();
}

// Called on its own after an add or delete, it leaves the loading flag alone, so the list stays
// visible during the query. Standard exceptions end here with both lists emptied, and callers do
// not see them.
QCoro::Task<void> ZoltLinkSetDetailController::fetchLinkList()
{
    QPointer<ZoltLinkSetDetailController> self(this);
    try {
        // The keyword goes to the store as typed.
        auto links = co_await linkService().queryLinkList(linkSetUuid, searchText);
        if (!self)
            co_return;
        qDebug().noquote() << "查询到的链接总数: " + QString::number(links.size());
        auto kept = co_await filterDeletedContent(std::move(links));
        if (!self)
            co_return;
        // allLinks is replaced only after the deleted targets are sorted out, so the old list
        // stays intact during the awaits; shownLinks must be derived again right after.
        allLinks = std::move(kept);
        qDebug().noquote() << "过滤已删除内容后: " + QString::number(allLinks.size());
        applyFilters();
        qDebug().noquote() << "应用过滤后: " + QString::number(shownLinks.size());
    } catch (const std::exception &e) {
        qWarning().noquote() << "获取链接列表失败: " + base::errorMessage(e);
        if (!self)
            co_return;
        allLinks.clear();
        shownLinks.clear();
    }
    if (self)
        updateView();
}

// Works on its own copy of the links and uses no instance state, so it needs no lifetime check;
// its caller makes that check afterwards.
QCoro::Task<QList<cloud_client::ZoltLink>> ZoltLinkSetDetailController::filterDeletedContent(
    QList<cloud_client::ZoltLink> links)
{
    // Every lookup starts before the first is awaited.
    std::vector<std::optional<QCoro::Task<bool>>> lookups;
    lookups.reserve(links.size());
    for (const auto &link : links) {
        const QString type = link.type.value_or(QString());
        // An empty entry keeps lookups and links aligned by index. Links without a target or of
        // another type have nothing to look up and are kept.
        if (!link.targetUuid || (type != kNote && type != kDoc && type != kTask))
            lookups.emplace_back(std::nullopt);
        else
            lookups.emplace_back(targetDeleted(link));
    }
    QList<cloud_client::ZoltLink> kept;
    for (qsizetype i = 0; i < links.size(); ++i) {
        // Awaiting in index order keeps the order of the links, even when later lookups finish
        // first.
        const bool drop = lookups[size_t(i)] ? co_await std::move(*lookups[size_t(i)]) : false;
        if (!drop)
            kept << links[i];
    }
    co_return kept;
}

void ZoltLinkSetDetailController::applyFilters()
{
    QList<cloud_client::ZoltLink> out;
    // Only this comparison trims and ignores case: " Plan " becomes "plan" and matches the title
    // "Planning". A blank text lets every link pass.
    const QString needle = searchText.trimmed().toLower();
    for (const auto &link : allLinks) {
        // A link without a type never equals a set filter, so it appears only when typeFilter is
        // empty.
        if (typeFilter && link.type != *typeFilter)
            continue;
        if (!needle.isEmpty() && !link.title.value_or(QString()).toLower().contains(needle)
            && !link.description.value_or(QString()).toLower().contains(needle))
            continue;
        out << link;
    }
    shownLinks = std::move(out);
}

// An empty value lifts the type filter. The loaded links are filtered anew without a query.
void ZoltLinkSetDetailController::setType(std::optional<QString> type)
{
    typeFilter = std::move(type);
    applyFilters();
    updateView();
}

void ZoltLinkSetDetailController::onSearchChanged(const QString &text)
{
    searchText = text;
    applyFilters();
    updateView();
}

void ZoltLinkSetDetailController::toast(const QString &text)
{
    Q_EMIT toastRequested(text);
}

QCoro::Task<void> ZoltLinkSetDetailController::addLink(LinkTarget target)
{
    if (!target.type || !target.targetUuid)
        co_return;
    for (const auto &link : allLinks) {
        // Type and target must both match; the same target under another type is not a duplicate.
        if (link.type == target.type && link.targetUuid == target.targetUuid) {
            toast(kDuplicate);
            co_return;
        }
    }
    cloud_client::ZoltLink link;
    // An empty description is stored as absent, not as an empty string.
    link.description = target.description.isEmpty() ? std::nullopt : std::optional<QString>(target.description);
    link.linkSetId = linkSetUuid;
    link.targetUuid = target.targetUuid;
    link.title = target.title;
    link.type = target.type;
    co_await createAndReload(std::move(link), kAdded, kAddFailed);
}

QCoro::Task<void> ZoltLinkSetDetailController::addLinkFromSearch(const global_search::SearchResult &hit)
{
    // Not a coroutine itself: the hit is converted before the call returns, so the reference need
    // not outlive it, and addLink() owns its copy.
    return addLink(LinkTarget::fromSearchResult(hit));
}

// Skips the duplicate check of addLink(), since it is meant for a note that was only just created.
QCoro::Task<void> ZoltLinkSetDetailController::linkNote(cloud_client::ZoltNote note)
{
    cloud_client::ZoltLink link;
    link.description = note.previewContent;
    link.linkSetId = linkSetUuid;
    link.targetUuid = note.uuid.toString();
    link.title = note.title;
    link.type = kNote;
    co_await createAndReload(std::move(link), kNoteLinked, kLinkFailed);
}

QCoro::Task<void> ZoltLinkSetDetailController::linkTask(cloud_client::ZoltTask task)
{
    cloud_client::ZoltLink link;
    link.description = task.description;
    link.linkSetId = linkSetUuid;
    link.targetUuid = task.uuid.toString();
    link.title = task.name.value_or(QString());
    link.type = kTask;
    co_await createAndReload(std::move(link), kTaskLinked, kLinkFailed);
}

// The texts are taken by value because they are used after the awaits. The success toast comes
// after the reload, when the new link can already be seen.
QCoro::Task<void> ZoltLinkSetDetailController::createAndReload(cloud_client::ZoltLink link, QString done,
                                                               QString failure)
{
    QPointer<ZoltLinkSetDetailController> self(this);
    try {
        co_await linkService().createLink(std::move(link));
        if (!self)
            co_return;
        co_await fetchLinkList();
        if (self)
            toast(done);
    } catch (const std::exception &e) {
        if (self)
            toast(failure + base::errorMessage(e));
    }
}

QCoro::Task<void> ZoltLinkSetDetailController::deleteLink(QString linkUuid)
{
    QPointer<ZoltLinkSetDetailController> self(this);
    try {
        co_await linkService().deleteLink(std::move(linkUuid));
    } catch (const std::exception &e) {
        // The return below skips the reload, so a failed delete shows its toast over an unchanged
        // list.
        if (self)
            toast(kDeleteFailed + base::errorMessage(e));
        co_return;
    }
    if (self)
        co_await fetchLinkList();
}

} // namespace tavrio
