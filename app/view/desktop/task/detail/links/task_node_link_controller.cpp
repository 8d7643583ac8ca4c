/*
 * Keeps the selected item's links and the two input texts for adding one. Opening an item loads
 * its links, and adding or deleting one loads the list again, while an edit is patched into the
 * list in memory. Edits and deletions first look the link up in the store, so one that has
 * vanished leads to a notice and a reload. Each coroutine checks after a wait that the controller
 * still exists.
 */
#include "app/view/desktop/task/detail/links/task_node_link_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/links/task_node_link_texts.h"
#include "base/clock.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace tavrio {

TaskNodeLinkController::TaskNodeLinkController(QObject *parent)
    : QObject(parent), _taskService(TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()))
{
}

TaskNodeLinkController::~TaskNodeLinkController() = default;

// A link without a creation time counts as created now, so it sorts after those with past times.
// Equal times keep their order.
void TaskNodeLinkController::sortOldestFirst(QList<Link> &links)
{
    // Milliseconds times 1000, to match the microseconds of the links' own times.
    const qint64 now = base::Clock::current().nowMs() * 1000;
    auto at = [now](const Link &l) { return l.createTime ? l.createTime->micros() : now; };
    std::stable_sort(links.begin(), links.end(), [&](const Link &a, const Link &b) { return at(a) < at(b); });
}

// Ignores a selection older than the current one: after generation 7, a call with 6 does nothing,
// while 7 loads again.
void TaskNodeLinkController::openTaskNode(const Item &node, quint64 generation)
{
    if (generation < _generation)
        return;
    _generation = generation;
    content::startDetached(setTaskNodeId(node.uuid.toString()), QStringLiteral("[TaskNodeLink] open"));
}

QCoro::Task<void> TaskNodeLinkController::setTaskNodeId(QString uuid)
{
    _taskNodeId = std::move(uuid);
    co_await fetchLinkList();
}

// Unchanged text emits nothing, so writing the same value back cannot start a signal loop.
void TaskNodeLinkController::setTitleInput(const QString &text)
{
    if (text == _title)
        return;
    _title = text;
    Q_EMIT inputsChanged();
}

void TaskNodeLinkController::setAddressInput(const QString &text)
{
    if (text == _address)
        return;
    _address = text;
    Q_EMIT inputsChanged();
}

QCoro::Task<void> TaskNodeLinkController::fetchLinkList()
{
    QPointer<TaskNodeLinkController> self(this);
    // Numbers this load. If a second starts while the first waits, the first finds the counter
    // moved on and drops its answer, whichever finishes first.
    const quint64 load = ++_loads;
    QList<Link> list;
    if (_taskNodeId)
        list = co_await _taskService.queryTaskLink(*_taskNodeId);
    if (!self || load != _loads)
        co_return;
    sortOldestFirst(list);
    _links = std::move(list);
    Q_EMIT updateView();
}

// Does nothing unless both inputs are filled and an item is open. The inputs are cleared only
// after the create call has completed.
QCoro::Task<void> TaskNodeLinkController::addLink()
{
    QPointer<TaskNodeLinkController> self(this);
    if (_title.isEmpty() || _address.isEmpty() || !_taskNodeId)
        co_return;
    Link link;
    link.uuid = cloud_client::UuidValue(QUuid::createUuid().toString(QUuid::WithoutBraces));
    link.taskNodeId = *_taskNodeId;
    link.title = _title;
    link.link = _address;
    co_await _taskService.createTaskLink(link);
    if (!self)
        co_return;
    _title.clear();
    _address.clear();
    Q_EMIT inputsChanged();
    co_await fetchLinkList();
}

// Reads the item's links afresh and returns the one with this uuid, ignoring letter case. If there
// is none, it asks for a notice, reloads the list and returns nothing.
QCoro::Task<std::optional<TaskNodeLinkController::Link>> TaskNodeLinkController::storedLink(QString uuid)
{
    QPointer<TaskNodeLinkController> self(this);
    QList<Link> stored;
    if (_taskNodeId)
        stored = co_await _taskService.queryTaskLink(*_taskNodeId);
    if (!self)
        co_return std::nullopt;
    for (auto &link : stored)
        if (link.uuid.toString().compare(uuid, Qt::CaseInsensitive) == 0)
            co_return std::move(link);
    Q_EMIT noticeRequested(task_node_link_text::kGone);
    co_await fetchLinkList();
    co_return std::nullopt;
}

QCoro::Task<void> TaskNodeLinkController::updateTaskNodeLink(Link edited)
{
    QPointer<TaskNodeLinkController> self(this);
    auto link = co_await storedLink(edited.uuid.toString());
    if (!self || !link)
        co_return;
    // Only the title and address are taken from the edit; all other fields keep their stored
    // values.
    link->title = edited.title;
    link->link = edited.link;
    co_await _taskService.updateTaskLink(*link);
    if (!self)
        co_return;
    // The list may have been replaced during the waits, so the link is found again by uuid. If it
    // is no longer there, nothing is patched.
    for (Link &shown : _links)
        if (shown.uuid == link->uuid) {
            shown.title = link->title;
            shown.link = link->link;
        }
    Q_EMIT updateView();
}

QCoro::Task<void> TaskNodeLinkController::deleteTaskLink(Link link)
{
    QPointer<TaskNodeLinkController> self(this);
    // The lookup has already given the notice and reloaded when the link is gone, so there is
    // nothing left to do here.
    if (!co_await storedLink(link.uuid.toString()) || !self)
        co_return;
    co_await _taskService.deleteTaskLink(link.uuid.toString());
    if (self)
        co_await fetchLinkList();
}

} // namespace tavrio
