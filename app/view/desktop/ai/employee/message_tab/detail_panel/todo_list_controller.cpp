#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/widgets/ai/work_popups/item_status_config.h"

#include "agent/src/agent/entity/agent_event.h"

#include "base/error.h"

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[TodoListController] ");
}

TodoListController::TodoListController(QPointer<agent::CachedAgentProxy> proxy, std::optional<QString> id,
                                       QObject *parent)
    : QObject(parent), agentProxy(std::move(proxy)), employeeId(std::move(id))
{
}

TodoListController::~TodoListController()
{
    onDispose();
}

// The load isn't awaited: it runs to its first suspension, and the rest follows from the event
// loop.
void TodoListController::onInit()
{
    _subscribeAgentEvents();
    loadData();
}

// Can be called repeatedly: resetting the handle makes isSubscribed() false, and a later
// disconnect finds nothing to cut. Loaded data stays.
void TodoListController::onDispose()
{
    disconnect(_subscription);
    _subscription = {};
}

void TodoListController::_subscribeAgentEvents()
{
    // Drops an earlier connection first, or a second onInit() would deliver each event twice.
    onDispose();
    if (!employeeId) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("employeeId 为空，跳过事件订阅"));
        return;
    }
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("订阅 Agent 事件: spaceId=") + SpaceUtil::getCurrentSpaceId()
                                  + QStringLiteral(", employeeId=") + *employeeId);
    // Without a client for the current space no connection is made, and isSubscribed() stays
    // false.
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _subscription = connect(client, &AIDeviceClient::agentEvent, this, &TodoListController::_onAgentEvent);
}

void TodoListController::_onAgentEvent(const agent::AgentEvent &event)
{
    // A missing id counts as an empty string, so an event without an employee is dropped unless
    // the controller's id is empty too.
    const QString from = event.employeeId.value_or(QString());
    if (from != employeeId.value_or(QString())) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("事件过滤: event.employeeId=") + from
                                      + QStringLiteral(", controller.employeeId=") + employeeId.value_or(QString())
                                      + QStringLiteral(", type=") + agent::agentEventTypeName(event.type));
        return;
    }
    if (event.type != agent::AgentEventType::todoTopicChanged
        && event.type != agent::AgentEventType::todoTaskItemChanged)
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("✅ 收到 ") + agent::agentEventTypeName(event.type)
                                  + QStringLiteral(" 事件，刷新数据"));
    loadData();
}

// Works in two phases: fetch the proxy, then read topics and items. A failure in the first returns
// before `isLoading` is set and emits nothing. An exception in the second keeps the old `data`,
// but still ends the loading state and emits changed().
QCoro::Task<void> TodoListController::loadData()
{
    if (!employeeId)
        co_return;
    QPointer<TodoListController> self(this);
    // Copied into the coroutine frame, so this load keeps its id even if the public `employeeId`
    // changes during a wait.
    const QString id = *employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        QPointer<agent::CachedAgentProxy> proxy = co_await client->getOrCreateAgentProxy(id, std::nullopt,
                                                                                         std::nullopt);
        if (!self)
            co_return;
        // Stored on the controller because later edits go through the same proxy in _callRpc().
        agentProxy = proxy;
    } catch (const std::exception &e) {
        AILogger::error(kLoadFailed, base::errorMessage(e));
        co_return;
    }
    isLoading = true;
    Q_EMIT changed();
    try {
        QPointer<agent::CachedAgentProxy> proxy = agentProxy;
        if (!proxy)
            throw base::Error(QStringLiteral("没有 Agent 代理"));
        // The order of the queries is the order of the list: current topics, then pending, then
        // completed.
        QList<TodoTopicData> topics = recordsFromMaps<TodoTopicData>(co_await proxy->getCurrentTopics(),
                                                                     QStringLiteral("Todo 主题"));
        if (!self || !proxy)
            co_return;
        topics << recordsFromMaps<TodoTopicData>(co_await proxy->getPendingTopics(), QStringLiteral("Todo 主题"));
        if (!self || !proxy)
            co_return;
        topics << recordsFromMaps<TodoTopicData>(co_await proxy->getCompletedTopics(50), QStringLiteral("Todo 主题"));
        if (!self || !proxy)
            co_return;
        QMap<QString, QList<TodoItemData>> itemsByTopic;
        for (const TodoTopicData &topic : std::as_const(topics)) {
            QList<TodoItemData> items;
            // Caught per topic: if the items of one topic fail to load, it gets an empty list and
            // the loop goes on with the next.
            try {
                items = recordsFromMaps<TodoItemData>(co_await proxy->getTaskItemsByTopic(topic.id),
                                                      QStringLiteral("Todo 任务项"));
            } catch (const std::exception &e) {
                AILogger::warning(QStringLiteral("加载任务项失败: ") + base::errorMessage(e));
            }
            if (!self || !proxy)
                co_return;
            itemsByTopic.insert(topic.id, items);
        }
        // Published in one step once everything is collected, so the view keeps the previous list
        // during the load. The first topic is opened only if none is expanded.
        data = TodoListData{topics, itemsByTopic};
        if (expandedTopicIds.isEmpty() && !topics.isEmpty())
            expandedTopicIds << topics.first().id;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::error(kLoadFailed, base::errorMessage(e));
    }
    isLoading = false;
    Q_EMIT changed();
}

void TodoListController::_callRpc(AgentCall call)
{
    runAgentCall(this, agentProxy, employeeId, std::move(call), kRpcFailed);
}

// The RPC goes out even when nothing is loaded; only the local edit needs `data`. The lambda holds
// its own copy of the id, so it doesn't depend on the caller's topic.
void TodoListController::deleteTopic(const TodoTopicData &topic)
{
    const QString id = topic.id;
    _callRpc([id](agent::CachedAgentProxy &p) { return p.deleteTopic(id); });
    if (!data)
        return;
    TodoListData next = *data;
    next.topics.removeIf([&](const TodoTopicData &t) { return t.id == id; });
    // The items go with their topic, so no entry is left in the map under a deleted id.
    next.itemsByTopic.remove(id);
    data = next;
    Q_EMIT changed();
}

void TodoListController::deleteTaskItem(const TodoItemData &item)
{
    const QString id = item.id;
    _callRpc([id](agent::CachedAgentProxy &p) { return p.deleteTaskItem(id); });
    if (!data)
        return;
    TodoListData next = *data;
    // The item is looked up by id alone, so the topics are searched in turn until one list loses
    // an entry. Topics without an entry in the map are skipped.
    for (const TodoTopicData &topic : std::as_const(next.topics)) {
        const auto it = next.itemsByTopic.find(topic.id);
        if (it == next.itemsByTopic.end())
            continue;
        if (it->removeIf([&](const TodoItemData &i) { return i.id == id; }) > 0)
            break;
    }
    data = next;
    Q_EMIT changed();
}

void TodoListController::toggleTaskStatus(const TodoItemData &item)
{
    const QString id = item.id;
    // Worked out once from the status the caller passed, so the agent and the local copy receive
    // the same value.
    const QString status = ItemStatusConfig::nextStatus(item.status);
    _callRpc([id, status](agent::CachedAgentProxy &p) { return p.updateTaskItemStatus(id, status); });
    if (!data)
        return;
    TodoListData next = *data;
    for (const TodoTopicData &topic : std::as_const(next.topics)) {
        const auto it = next.itemsByTopic.find(topic.id);
        if (it == next.itemsByTopic.end())
            continue;
        bool found = false;
        for (TodoItemData &i : *it) {
            if (i.id == id) {
                i.status = status;
                found = true;
            }
        }
        if (found)
            break;
    }
    data = next;
    Q_EMIT changed();
}

void TodoListController::toggleTopicExpand(const QString &topicId)
{
    // removeOne() returns false when the id isn't listed, which is the case for adding it: with
    // [a], toggling a gives [], and toggling it again gives [a].
    if (!expandedTopicIds.removeOne(topicId))
        expandedTopicIds << topicId;
    Q_EMIT changed();
}

} // namespace tavrio
