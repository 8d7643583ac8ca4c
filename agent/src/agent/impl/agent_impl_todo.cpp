#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"

#include "base/clock.h"
#include "base/error.h"

#include <QPointer>
#include <QUuid>

#include <algorithm>

namespace agent {

namespace {

// Works for any entity with a toMap(); order is kept, and an empty list gives an empty list.
template <typename Entity>
QList<base::Json> mapsOf(const QList<Entity> &entities)
{
    QList<base::Json> maps;
    maps.reserve(entities.size());
    for (const Entity &entity : entities)
        maps << entity.toMap();
    return maps;
}

// Builds a status-to-count object in two passes: the listed statuses are set to 0, then the stored
// counts are added on top. With pending, in_progress and completed listed and counts of pending 2
// and paused 1, the result is pending 2, in_progress 0, completed 0, paused 1.
base::Json statsOf(std::initializer_list<const char *> statuses, const store_helpers::StatusCounts &counts)
{
    base::Json stats = base::Json::object();
    // Seeding with zeros keeps a status that has no rows present in the result, so a reader need
    // not handle a missing key.
    for (const char *status : statuses)
        stats[status] = 0;
    // A status outside the list falls back to 0 here and is added as a new key rather than
    // dropped.
    for (const auto &[status, count] : counts)
        stats[base::toStd(status)] = stats.value(base::toStd(status), qint64(0)) + count;
    return stats;
}

// Starts from an explicit array so that an empty id list is sent as [] and not as null.
base::Json idList(const QStringList &ids)
{
    base::Json list = base::Json::array();
    for (const QString &id : ids)
        list.push_back(base::toStd(id));
    return list;
}

// Each call works on the agent database of the device as it is now.
TodoStore todoStore(const QString &deviceId)
{
    return TodoStore(DatabaseManager::getInstance(deviceId));
}

SpecStore specStore(const QString &deviceId)
{
    return SpecStore(DatabaseManager::getInstance(deviceId));
}

// A caller on another device names the topic: one that is gone or another
// employee's is refused rather than written as if it were there.
QCoro::Task<void> requireOwnTopic(const TodoStore &store, QString topicId, QString employeeId)
{
    // Deleted topics are fetched too, so the deleted flag has to be tested here. A missing, a
    // deleted and a foreign topic all raise the same error, which reaches the caller at its
    // co_await and stops it before any write.
    const auto topic = co_await store.findTopicByIdIncludingDeleted(topicId);
    if (!topic || topic->deleted != 0 || topic->employeeId != employeeId)
        throw base::Error(QStringLiteral("待办主题不存在: ") + topicId);
}

} // namespace

QCoro::Task<QList<base::Json>> AgentImpl::getCurrentTopics()
{
    // The temporary store lives until the whole co_await expression ends, so it outlasts the
    // suspended query. The members are read before suspension, and nothing touches the agent after
    // it resumes.
    co_return mapsOf(co_await todoStore(_deviceId).findCurrentTopics(_employeeId));
}

QCoro::Task<QList<base::Json>> AgentImpl::getPendingTopics()
{
    co_return mapsOf(co_await todoStore(_deviceId).findPendingTopics(_employeeId));
}

QCoro::Task<QList<base::Json>> AgentImpl::getCompletedTopics(int limit)
{
    co_return mapsOf(co_await todoStore(_deviceId).findCompletedTopics(_employeeId, limit));
}

QCoro::Task<QList<base::Json>> AgentImpl::getAllTopics()
{
    co_return mapsOf(co_await todoStore(_deviceId).findAllTopics(_employeeId));
}

QCoro::Task<QList<base::Json>> AgentImpl::getTaskItemsByTopic(QString topicId)
{
    co_return mapsOf(co_await todoStore(_deviceId).findTaskItemsByTopic(std::move(topicId)));
}

QCoro::Task<base::Json> AgentImpl::getTodoStats()
{
    const auto counts = co_await todoStore(_deviceId).countTopicsByStatus(_employeeId);
    // An employee with just two completed topics gets pending 0, in_progress 0, completed 2.
    co_return statsOf({"pending", "in_progress", "completed"}, counts);
}

QCoro::Task<void> AgentImpl::updateTopicStatus(QString topicId, QString status)
{
    // Taken before the first co_await, while the agent is still known to exist; it turns null if
    // the agent is destroyed during the wait.
    QPointer<AgentImpl> self(this);
    co_await todoStore(_deviceId).updateTopicStatus(topicId, status);
    if (self)
        self->_emitEvent(
            AgentEventType::todoTopicChanged,
            base::Json{{"action", "updated"}, {"topicId", base::toStd(topicId)}, {"status", base::toStd(status)}});
}

QCoro::Task<void> AgentImpl::updateTopicContent(QString topicId, std::optional<QString> title,
                                                std::optional<QString> description)
{
    QPointer<AgentImpl> self(this);
    // A named store, because two awaited calls share it and the ownership check takes it by
    // reference.
    const TodoStore store = todoStore(_deviceId);
    co_await requireOwnTopic(store, topicId, _employeeId);
    // Title and description can be moved away because the event carries just the topic id; a
    // listener that wants the new text has to read it again. The id is still needed below, so it
    // is not moved.
    co_await store.updateTopicContent(topicId, std::move(title), std::move(description));
    if (self)
        self->_emitEvent(AgentEventType::todoTopicChanged,
                         base::Json{{"action", "updated"}, {"topicId", base::toStd(topicId)}});
}

// Items are deleted one at a time, each awaited. If one throws, neither the topic's own delete nor
// the event is reached. Listeners get a single event for the topic and none for its items.
QCoro::Task<void> AgentImpl::deleteTopic(QString topicId)
{
    QPointer<AgentImpl> self(this);
    const TodoStore store = todoStore(_deviceId);
    // The items go first so no live item is left under a deleted topic.
    for (const TodoTaskItemEntity &item : co_await store.findTaskItemsByTopic(topicId))
        co_await store.softDeleteTaskItem(item.id);
    co_await store.softDeleteTopic(topicId);
    if (self)
        self->_emitEvent(AgentEventType::todoTopicChanged,
                         base::Json{{"action", "removed"}, {"topicId", base::toStd(topicId)}});
}

QCoro::Task<void> AgentImpl::reorderTopics(QStringList topicIds)
{
    QPointer<AgentImpl> self(this);
    co_await todoStore(_deviceId).reorderTopics(topicIds);
    if (self)
        self->_emitEvent(AgentEventType::todoTopicChanged,
                         base::Json{{"action", "reordered"}, {"topicIds", idList(topicIds)}});
}

QCoro::Task<void> AgentImpl::clearCompletedTopics()
{
    QPointer<AgentImpl> self(this);
    co_await todoStore(_deviceId).deleteCompletedTopics(_employeeId);
    // No ids are sent, so a listener cannot tell from the event which topics went.
    if (self)
        self->_emitEvent(AgentEventType::todoTopicChanged, base::Json{{"action", "cleared"}});
}

QCoro::Task<void> AgentImpl::updateTaskItemStatus(QString taskId, QString status)
{
    QPointer<AgentImpl> self(this);
    const TodoStore store = todoStore(_deviceId);
    co_await store.updateTaskItemStatus(taskId, status);
    // The item is looked up to learn its topic, and the recalculation follows the update so that
    // it sees the new status. When no item is found, the recalculation is skipped but the event is
    // still emitted.
    if (const auto item = co_await store.findTaskItemById(taskId))
        co_await store.recalculateTopicStatus(item->topicId);
    if (self)
        self->_emitEvent(
            AgentEventType::todoTaskItemChanged,
            base::Json{{"action", "updated"}, {"taskId", base::toStd(taskId)}, {"status", base::toStd(status)}});
}

QCoro::Task<void> AgentImpl::updateTaskItemContent(QString taskId, std::optional<QString> title,
                                                   std::optional<QString> content)
{
    QPointer<AgentImpl> self(this);
    co_await todoStore(_deviceId).updateTaskItemContent(taskId, std::move(content), std::move(title));
    if (self)
        self->_emitEvent(AgentEventType::todoTaskItemChanged,
                         base::Json{{"action", "updated"}, {"taskId", base::toStd(taskId)}});
}

QCoro::Task<base::Json> AgentImpl::addTaskItem(QString topicId, QString title, QString content)
{
    QPointer<AgentImpl> self(this);
    const TodoStore store = todoStore(_deviceId);
    // Copied into the coroutine because it is used again after the ownership check has suspended,
    // when the agent and its members may be gone.
    const QString employeeId = _employeeId;
    co_await requireOwnTopic(store, topicId, employeeId);
    TodoTaskItemEntity item;
    item.id = QStringLiteral("task_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    item.employeeId = employeeId;
    item.topicId = topicId;
    item.title = std::move(title);
    item.content = std::move(content);
    // Both times come from one clock reading, so a new item has equal create and update times.
    item.createTime = item.updateTime = base::Clock::current().nowMs();
    // Last in the topic's order, as a user adding it expects.
    for (const TodoTaskItemEntity &other : co_await store.findTaskItemsByTopic(topicId))
        item.sortOrder = std::max(item.sortOrder, other.sortOrder + 1);
    // Saved before the recalculation, so that the topic's status takes the new item into account.
    co_await store.saveTaskItem(item);
    co_await store.recalculateTopicStatus(topicId);
    if (self)
        self->_emitEvent(AgentEventType::todoTaskItemChanged, base::Json{{"action", "added"},
                                                                         {"taskId", base::toStd(item.id)},
                                                                         {"topicId", base::toStd(topicId)},
                                                                         {"title", base::toStd(item.title)}});
    // Returned even when the agent is gone and no event was sent. The map comes from the local
    // entity, not from a fresh read of the database.
    co_return item.toMap();
}

QCoro::Task<void> AgentImpl::deleteTaskItem(QString taskId)
{
    QPointer<AgentImpl> self(this);
    const TodoStore store = todoStore(_deviceId);
    // Read before the delete, since the topic id is needed afterwards to recalculate the topic's
    // status.
    const auto item = co_await store.findTaskItemById(taskId);
    co_await store.softDeleteTaskItem(taskId);
    if (item)
        co_await store.recalculateTopicStatus(item->topicId);
    if (self)
        self->_emitEvent(AgentEventType::todoTaskItemChanged,
                         base::Json{{"action", "removed"}, {"taskId", base::toStd(taskId)}});
}

QCoro::Task<void> AgentImpl::reorderTaskItems(QStringList taskItemIds)
{
    QPointer<AgentImpl> self(this);
    co_await todoStore(_deviceId).reorderTaskItems(taskItemIds);
    if (self)
        self->_emitEvent(AgentEventType::todoTaskItemChanged,
                         base::Json{{"action", "reordered"}, {"taskItemIds", idList(taskItemIds)}});
}

QCoro::Task<QList<base::Json>> AgentImpl::getActiveSpecs()
{
    co_return mapsOf(co_await specStore(_deviceId).findActiveByEmployee(_employeeId));
}

QCoro::Task<QList<base::Json>> AgentImpl::getCompletedSpecs(int limit)
{
    co_return mapsOf(co_await specStore(_deviceId).findCompletedByEmployee(_employeeId, limit));
}

QCoro::Task<base::Json> AgentImpl::getSpecStats()
{
    const auto counts = co_await specStore(_deviceId).countByStatus(_employeeId);
    co_return statsOf({"draft", "pending", "in_progress", "completed"}, counts);
}

namespace {

// The spec as it is after the change, deleted ones included, under "spec" when
// found.
QCoro::Task<void> addSpecAfter(const SpecStore &store, QString specId, base::Json &data)
{
    // Writes into the caller's object by reference, which is sound because callers await this at
    // once and keep the object in their own coroutine. When nothing is found, the "spec" key is
    // simply absent.
    if (const auto spec = co_await store.findByIdIncludingDeleted(std::move(specId)))
        data["spec"] = spec->toMap();
}

} // namespace

QCoro::Task<void> AgentImpl::updateSpecStatus(QString specId, QString status)
{
    QPointer<AgentImpl> self(this);
    const SpecStore store = specStore(_deviceId);
    co_await store.updateStatus(specId, status);
    // "status" is the value that was asked for, while "spec", added next, is what the store holds
    // after the write.
    base::Json data{{"action", "updated"}, {"specId", base::toStd(specId)}, {"status", base::toStd(status)}};
    co_await addSpecAfter(store, specId, data);
    if (self)
        self->_emitEvent(AgentEventType::specChanged, std::move(data));
}

QCoro::Task<void> AgentImpl::updateSpecContent(QString specId, QString content)
{
    QPointer<AgentImpl> self(this);
    const SpecStore store = specStore(_deviceId);
    co_await store.updateContent(specId, std::move(content), std::nullopt);
    base::Json data{{"action", "updated"}, {"specId", base::toStd(specId)}};
    co_await addSpecAfter(store, specId, data);
    if (self)
        self->_emitEvent(AgentEventType::specChanged, std::move(data));
}

QCoro::Task<void> AgentImpl::deleteSpec(QString specId)
{
    QPointer<AgentImpl> self(this);
    const SpecStore store = specStore(_deviceId);
    co_await store.softDelete(specId);
    base::Json data{{"action", "deleted"}, {"specId", base::toStd(specId)}};
    // The lookup includes deleted specs, so the event can still carry the spec that was just
    // removed.
    co_await addSpecAfter(store, specId, data);
    if (self)
        self->_emitEvent(AgentEventType::specChanged, std::move(data));
}

QCoro::Task<void> AgentImpl::reorderSpecs(QStringList specIds)
{
    QPointer<AgentImpl> self(this);
    co_await specStore(_deviceId).reorderSpecs(specIds);
    // The employee id is read through the checked pointer, because the agent may have gone during
    // the wait. It tells listeners whose list changed, as the event carries ids but no spec maps.
    if (self)
        self->_emitEvent(AgentEventType::specChanged, base::Json{{"action", "reordered"},
                                                                 {"specIds", idList(specIds)},
                                                                 {"employeeId", base::toStd(self->_employeeId)}});
}

QCoro::Task<void> AgentImpl::clearCompletedSpecs()
{
    QPointer<AgentImpl> self(this);
    co_await specStore(_deviceId).deleteCompletedByEmployee(_employeeId);
    if (self)
        self->_emitEvent(AgentEventType::specChanged,
                         base::Json{{"action", "cleared"}, {"employeeId", base::toStd(self->_employeeId)}});
}

} // namespace agent
