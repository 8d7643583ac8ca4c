/*
 * Carries news of edits and deletions of notes and documents to the listeners of one space. Each
 * space id has its own bus, made on first lookup and kept in a registry. The notify methods wrap
 * an id in an EditEvent with the bus's space and the current time, and send() logs it and awaits
 * the listeners. Repository and group deletions also pack node ids into the event's extra JSON,
 * which deletedNodeIdsOf reads back for a listener.
 */
#include "app/service/edit/edit_service_impl.h"
#include "base/app_context.h"

#include "app/utils/space_util.h"
#include "base/reset_registry.h"

#include <QHash>

#include <cstdio>
#include <memory>

namespace tavrio {

namespace {

// Shared pointers keep a bus at one address when the hash grows, which matters because getInstance
// hands out plain references.
QHash<QString, std::shared_ptr<EditServiceImpl>> &registry()
{
    static QHash<QString, std::shared_ptr<EditServiceImpl>> buses;
    return buses;
}

void console(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Makes the line show at once even when stdout goes to a pipe or file and is buffered.
    std::fflush(stdout);
}

} // namespace

QString editEventTypeName(EditEventType type)
{
    switch (type) {
    case EditEventType::noteUpdated: return QStringLiteral("noteUpdated");
    case EditEventType::noteDeleted: return QStringLiteral("noteDeleted");
    case EditEventType::taskNodeNoteUpdated: return QStringLiteral("taskNodeNoteUpdated");
    case EditEventType::docDeleted: return QStringLiteral("docDeleted");
    case EditEventType::docRepoDeleted: return QStringLiteral("docRepoDeleted");
    case EditEventType::docGroupDeleted: return QStringLiteral("docGroupDeleted");
    // Leaves the switch for the return below, which also answers a value outside the enumerators.
    // With no default label, a compiler can warn when a new enumerator has no case.
    case EditEventType::docUpdated: break;
    }
    return QStringLiteral("docUpdated");
}

QString EditEvent::toString() const
{
    return QStringLiteral("EditEvent(type: EditEventType.") + editEventTypeName(type) + QStringLiteral(", id: ") + id
           + QStringLiteral(", spaceId: ") + spaceId + QStringLiteral(", timestamp: ") + timestamp.toIso8601() + u')';
}

EditServiceImpl &EditServiceImpl::getInstance(const QString &spaceId)
{
    base::AppContext::checkLookup("EditServiceImpl");
    auto &buses = registry();
    auto it = buses.find(spaceId);
    if (it == buses.end()) {
        // Reached only when the space has no bus yet, while checkLookup above runs on each call.
        base::AppContext::checkCreate("EditServiceImpl");
        it = buses.insert(spaceId, std::make_shared<EditServiceImpl>(spaceId));
    }
    // A function-local static is initialized once, so the reset is registered a single time
    // however many spaces get a bus.
    [[maybe_unused]] static const bool registered = base::registerReset(&EditServiceImpl::resetForTesting);
    return *it.value();
}

// Destroys the buses with their listeners. A reference taken from getInstance earlier dangles
// after this; the next lookup makes a new bus without listeners.
void EditServiceImpl::resetForTesting()
{
    registry().clear();
}

EditServiceImpl &EditService(const QString &spaceId)
{
    // An empty id is resolved at the time of the call, so a reference kept by the caller stays
    // with that space when the current one changes later.
    return EditServiceImpl::getInstance(spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId);
}

void EditServiceImpl::addListener(QObject *owner, Listener listener)
{
    _listeners.add(owner, std::move(listener));
}

void EditServiceImpl::removeListener(QObject *owner)
{
    _listeners.remove(owner);
}

QCoro::Task<void> EditServiceImpl::send(EditEvent event)
{
    if (_listeners.size() == 0) {
        console(QStringLiteral("EditServiceImpl: 没有监听器，跳过通知 - ") + event.toString());
        co_return;
    }
    console(QStringLiteral("EditServiceImpl: 通知 ") + QString::number(_listeners.size())
            + QStringLiteral(" 个监听器 - ") + event.toString());
    // Rethrowing is the way to look inside an exception_ptr. The second catch takes what does not
    // derive from std::exception, so a listener's error ends as a log line here.
    const base::AsyncListeners<EditEvent>::ErrorHandler report = [](const std::exception_ptr &error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception &e) {
            console(QStringLiteral("EditListener error: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            console(QStringLiteral("EditListener error: unknown"));
        }
    };
    // Moves the event away, so the log line that prints it has to come before.
    co_await _listeners.notify(std::move(event), report);
    console(QStringLiteral("EditServiceImpl: 所有监听器处理完成"));
}

// The id is copied into the event before the first co_await, so the caller's string is not read
// after a suspension. The other notify methods do the same.
QCoro::Task<void> EditServiceImpl::notifyNoteUpdated(const QString &noteId, std::optional<base::Json> extra)
{
    EditEvent event{EditEventType::noteUpdated, noteId, _spaceId, base::DateTime::now(), std::move(extra)};
    co_await send(std::move(event));
}

QCoro::Task<void> EditServiceImpl::notifyNoteDeleted(const QString &noteId, std::optional<base::Json> extra)
{
    console(QStringLiteral("EditServiceImpl: 发布笔记删除事件 - noteId: ") + noteId + QStringLiteral(", spaceId: ")
            + _spaceId + QStringLiteral(", 监听器数量: ") + QString::number(_listeners.size()));
    EditEvent event{EditEventType::noteDeleted, noteId, _spaceId, base::DateTime::now(), std::move(extra)};
    co_await send(std::move(event));
}

QCoro::Task<void> EditServiceImpl::notifyTaskNodeNoteUpdated(const QString &noteId)
{
    EditEvent event{EditEventType::taskNodeNoteUpdated, noteId, _spaceId, base::DateTime::now(), std::nullopt};
    co_await send(std::move(event));
}

QCoro::Task<void> EditServiceImpl::notifyDocUpdated(const QString &docId, std::optional<base::Json> extra)
{
    EditEvent event{EditEventType::docUpdated, docId, _spaceId, base::DateTime::now(), std::move(extra)};
    co_await send(std::move(event));
}

QCoro::Task<void> EditServiceImpl::notifyDocDeleted(const QString &docId)
{
    EditEvent event{EditEventType::docDeleted, docId, _spaceId, base::DateTime::now(), std::nullopt};
    co_await send(std::move(event));
}

namespace {

// An empty list still gives the key, with an empty array: {"nodeIds": []}.
base::Json nodeIdsExtra(const QStringList &nodeIds)
{
    base::Json ids = base::Json::array();
    for (const QString &id : nodeIds)
        ids.push_back(base::toStd(id));
    return base::Json{{"nodeIds", std::move(ids)}};
}

} // namespace

QCoro::Task<void> EditServiceImpl::notifyDocRepoDeleted(const QString &repoId, const QStringList &nodeIds)
{
    EditEvent event{EditEventType::docRepoDeleted, repoId, _spaceId, base::DateTime::now(), nodeIdsExtra(nodeIds)};
    co_await send(std::move(event));
}

QCoro::Task<void> EditServiceImpl::notifyDocGroupDeleted(const QString &groupId, const QStringList &nodeIds)
{
    EditEvent event{EditEventType::docGroupDeleted, groupId, _spaceId, base::DateTime::now(), nodeIdsExtra(nodeIds)};
    co_await send(std::move(event));
}

// Takes an event of any type: without an extra object or its "nodeIds" key the list is empty.
// Entries that are not strings are left out, the rest keep their order.
QStringList EditServiceImpl::deletedNodeIdsOf(const EditEvent &event)
{
    QStringList ids;
    if (!event.extra || !event.extra->is_object() || !event.extra->contains("nodeIds"))
        return ids;
    for (const auto &id : (*event.extra)["nodeIds"])
        if (id.is_string())
            ids << base::fromStd(id.get<std::string>());
    return ids;
}

} // namespace tavrio
