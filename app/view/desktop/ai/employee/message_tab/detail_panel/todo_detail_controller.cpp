#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_detail_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/agent_event.h"

#include "base/console.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[TodoDetailController] ");
}

TodoDetailController::TodoDetailController(QObject *parent) : QObject(parent) {}

TodoDetailController::~TodoDetailController()
{
    onDispose();
}

// Only stores and signals. The event filter reads employeeId for each event, so an existing
// subscription follows the new id; if there was none for lack of an id, onInit() has to run again.
void TodoDetailController::updateTodo(const TodoTopicData &newTopic, const QList<TodoItemData> &newItems,
                                      std::optional<QString> newEmployeeId)
{
    topic = newTopic;
    items = newItems;
    employeeId = std::move(newEmployeeId);
    Q_EMIT changed();
}

void TodoDetailController::setItems(const QList<TodoItemData> &newItems)
{
    items = newItems;
    Q_EMIT changed();
}

void TodoDetailController::onInit()
{
    // Subscribes even without a topic, so events can start loads once updateTodo() has supplied
    // one.
    _subscribeEvents();
    if (topic)
        loadData();
}

void TodoDetailController::onDispose()
{
    disconnect(_subscription);
    _subscription = {};
}

void TodoDetailController::_subscribeEvents()
{
    // Clears the old connection before the id check, so a subscribe without an id also ends a
    // former subscription.
    onDispose();
    if (!employeeId || employeeId->isEmpty())
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("_subscribeEvents: spaceId=") + SpaceUtil::getCurrentSpaceId()
                                  + QStringLiteral(", employeeId=") + *employeeId);
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _subscription = connect(client, &AIDeviceClient::agentEvent, this, &TodoDetailController::_onAgentEvent);
}

void TodoDetailController::_onAgentEvent(const agent::AgentEvent &event)
{
    if (event.employeeId.value_or(QString()) != employeeId.value_or(QString()))
        return;
    if (event.type != agent::AgentEventType::todoTopicChanged
        && event.type != agent::AgentEventType::todoTaskItemChanged)
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("✅ 收到 ") + agent::agentEventTypeName(event.type)
                                  + QStringLiteral(" 事件，刷新数据"));
    loadData();
}

QCoro::Task<void> TodoDetailController::loadData()
{
    // Loads do not overlap: a call made while one is running returns at once.
    if (!employeeId || employeeId->isEmpty() || !topic || _loading)
        co_return;
    QPointer<TodoDetailController> self(this);
    _loading = true;
    const QString id = *employeeId;
    // Copied because updateTodo() may replace the topic during a wait; the whole load then still
    // asks for the id it began with.
    const TodoTopicData current = *topic;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw base::Error(QStringLiteral("设备未就绪"));
        QPointer<agent::CachedAgentProxy> proxy = co_await client->getOrCreateAgentProxy(id, std::nullopt,
                                                                                         std::nullopt);
        if (!self)
            co_return;
        if (!proxy)
            throw base::Error(QStringLiteral("没有 Agent 代理"));
        QList<base::Json> maps = co_await proxy->getCurrentTopics();
        if (!self || !proxy)
            co_return;
        maps << co_await proxy->getPendingTopics();
        if (!self || !proxy)
            co_return;
        // Starts from the topic already held, so one that is in neither list keeps its own data.
        // The first match wins, and current topics come before pending ones.
        base::Json found = current.toMap();
        for (const base::Json &m : std::as_const(maps)) {
            // A map that is no object, or whose id is missing or not a string, is passed over
            // instead of ending the load.
            if (m.is_object() && m.contains("id") && m["id"].is_string()
                && base::fromStd(m["id"].get<std::string>()) == current.id) {
                found = m;
                break;
            }
        }
        topic = TodoTopicData::fromMap(found);
        const QList<base::Json> itemMaps = co_await proxy->getTaskItemsByTopic(current.id);
        if (!self)
            co_return;
        items = recordsFromMaps<TodoItemData>(itemMaps, QStringLiteral("Todo 任务项"));
        Q_EMIT changed();
    } catch (const std::exception &e) {
        // An error can also arrive after the controller was destroyed, and _loading below is a
        // member.
        if (!self)
            co_return;
        base::printLine(kTag + QStringLiteral("_loadData error: ") + base::errorMessage(e));
    }
    _loading = false;
}

void TodoDetailController::toggleTaskStatus(const TodoItemData &item)
{
    // Without a callback the call does nothing; the item itself is not changed here.
    if (onToggleTaskStatus)
        onToggleTaskStatus(item);
}

void TodoDetailController::deleteTask(const TodoItemData &item)
{
    if (onDeleteTask)
        onDeleteTask(item);
}

void TodoDetailController::deleteTopic()
{
    if (onDeleteTopic)
        onDeleteTopic();
}

void TodoDetailController::toggleTaskExpanded(const QString &itemId)
{
    // remove() returns true if the id was there, so one call does both test and collapse: with {a}
    // open, toggling a leaves {} and toggling b gives {a, b}.
    if (!expandedTaskIds.remove(itemId))
        expandedTaskIds.insert(itemId);
    Q_EMIT changed();
}

int TodoDetailController::completedCount() const
{
    // Counts exact matches of "completed"; any other status is not done.
    return int(std::count_if(items.begin(), items.end(),
                             [](const TodoItemData &i) { return i.status == QLatin1String("completed"); }));
}

} // namespace tavrio
