/*
 * Keeps a badge on a composer chip in step with the number of task items in an employee's current
 * and pending topics. Construction, a change of employee and matching agent events all lead to
 * loadData, a coroutine that fetches topics, then the items of each, and swaps the results in
 * together. The widget can be destroyed while a fetch is suspended, so the coroutine checks a
 * guarded pointer before it touches members again.
 */
#include "app/widgets/ai/work_popups/todo_trigger_button.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/utils/space_util.h"
#include "app/widgets/ai/chat_input/composer_action_chip.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/console.h"

#include <qcoro/qcorotask.h>

#include <QHBoxLayout>
#include <QPointer>

namespace tavrio {

namespace {
const QString kTag = QStringLiteral("[TodoTriggerButton] ");

// One map that fails to parse throws out of the whole conversion, and loadData then keeps its
// earlier data.
QList<TodoTopicData> topicsOf(const QList<base::Json> &maps)
{
    QList<TodoTopicData> topics;
    for (const base::Json &m : maps)
        topics << TodoTopicData::fromMap(m);
    return topics;
}
} // namespace

TodoTriggerButton::TodoTriggerButton(QString employeeId, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), _employeeId(std::move(employeeId)), _onTap(std::move(onTap)),
      _chip(new ComposerActionChip({QStringLiteral("checklist_rtl"), kLabel, std::nullopt, kTooltip, {}, false}, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_chip);
    setFocusProxy(_chip);
    // The badge reads 0 until a first load succeeds.
    _chip->setBadge(QStringLiteral("0"), false);
    connect(_chip, &QAbstractButton::clicked, this, [this] {
        if (_onTap)
            _onTap();
    });
    // The returned task is dropped on purpose of not waiting: a QCoro coroutine starts at once and
    // runs on without its task object.
    loadData();
    subscribeEvents();
}

TodoTriggerButton::~TodoTriggerButton()
{
    // With no subscription made the handle is empty, and disconnecting it does nothing.
    disconnect(_eventSubscription);
}

int TodoTriggerButton::taskItemCount() const
{
    int total = 0;
    for (const QList<TodoTopicData> *list : {&_currentTopics, &_pendingTopics})
        for (const TodoTopicData &t : *list)
            total += int(_taskItemsByTopic.value(t.id).size());
    return total;
}

void TodoTriggerButton::setEmployeeId(const QString &employeeId)
{
    if (employeeId == _employeeId)
        return;
    // The new id must be in place first, because the event filter and loadData both read
    // _employeeId. Dropping the old connection before subscribing keeps one event from being
    // handled twice.
    _employeeId = employeeId;
    disconnect(_eventSubscription);
    subscribeEvents();
    loadData();
}

void TodoTriggerButton::subscribeEvents()
{
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("_subscribeEvents: spaceId=") + SpaceUtil::getCurrentSpaceId()
                                  + QStringLiteral(", employeeId=") + _employeeId);
    // The client is looked up anew at each subscription. Without one, no connection is made and no
    // event arrives.
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _eventSubscription = connect(client, &AIDeviceClient::agentEvent, this, &TodoTriggerButton::handleAgentEvent);
}

void TodoTriggerButton::handleAgentEvent(const agent::AgentEvent &event)
{
    const QString typeName = agent::agentEventTypeName(event.type);
    // An event without an employee id counts as an empty id, so it passes only if the widget's own
    // id is empty too.
    const QString from = event.employeeId.value_or(QString());
    if (from != _employeeId) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("事件过滤: event.employeeId=") + from
                                      + QStringLiteral(", widget.employeeId=") + _employeeId + QStringLiteral(", type=")
                                      + typeName);
        return;
    }
    if (event.type != agent::AgentEventType::todoTopicChanged
        && event.type != agent::AgentEventType::todoTaskItemChanged)
        return;
    aiTraceLine(lcAiEvents(), kTag + QStringLiteral("✅ 收到 ") + typeName + QStringLiteral(" 事件，刷新数据"));
    loadData();
}

QCoro::Task<void> TodoTriggerButton::loadData()
{
    // The flag admits one load at a time; a call during a load returns here without fetching.
    if (_isLoading) {
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("_loadData 跳过：正在加载中"));
        co_return;
    }
    _isLoading = true;
    // The coroutine frame can outlive the widget, so every use of a member after a co_await needs
    // a check of self first.
    QPointer<TodoTriggerButton> self(this);
    // The copy keeps the whole load on one id even if _employeeId changes while it is suspended.
    const QString employeeId = _employeeId;
    try {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        if (!client)
            throw std::runtime_error("no device client");
        agent::CachedAgentProxy *proxy = co_await client->getOrCreateAgentProxy(employeeId, std::nullopt, std::nullopt);
        if (!self)
            co_return;
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        aiTraceLine(lcAiEvents(), kTag + QStringLiteral("开始加载数据, employeeId=") + employeeId);
        // The proxy can also go away between the item requests below, so it is watched by its own
        // guarded pointer.
        QPointer<agent::CachedAgentProxy> live(proxy);
        // QCoro tasks start when called, so all three requests are under way before the first is
        // awaited.
        auto currentTask = proxy->getCurrentTopics();
        auto pendingTask = proxy->getPendingTopics();
        auto completedTask = proxy->getCompletedTopics(50);
        const QList<base::Json> current = co_await std::move(currentTask);
        const QList<base::Json> pending = co_await std::move(pendingTask);
        // Only the size of the completed list is used, in the trace line; its topics do not count
        // towards the badge.
        const QList<base::Json> completed = co_await std::move(completedTask);
        if (!self)
            co_return;
        aiTraceLine(lcAiEvents(), kTag
                                      + QStringLiteral("原始数据: current=%1, pending=%2, completed=%3")
                                            .arg(current.size())
                                            .arg(pending.size())
                                            .arg(completed.size()));
        // Results gather in locals so that the members keep the previous complete set during the
        // awaits below.
        QList<TodoTopicData> currentTopics = topicsOf(current);
        QList<TodoTopicData> pendingTopics = topicsOf(pending);
        QHash<QString, QList<TodoItemData>> items;
        for (const QList<TodoTopicData> *list : {&currentTopics, &pendingTopics}) {
            for (const TodoTopicData &topic : *list) {
                QList<TodoItemData> topicItems;
                try {
                    if (!live)
                        throw std::runtime_error("agent proxy gone");
                    const QList<base::Json> maps = co_await live->getTaskItemsByTopic(topic.id);
                    for (const base::Json &m : maps)
                        topicItems << TodoItemData::fromMap(m);
                    aiTraceLine(lcAiEvents(), kTag
                                                  + QStringLiteral("Topic[%1] id=%2 => %3 items")
                                                        .arg(topic.title, topic.id)
                                                        .arg(topicItems.size()));
                } catch (const std::exception &e) {
                    // One failed item drops the topic's whole list, including those already
                    // parsed. The topic then counts as 0 and the loop goes on with the next.
                    topicItems.clear();
                    base::printLine(kTag + QStringLiteral("获取 TaskItem 失败: ") + QString::fromUtf8(e.what()));
                }
                if (!self)
                    co_return;
                items.insert(topic.id, topicItems);
            }
        }
        // No co_await lies between these moves and the badge, so other code on this thread never
        // sees new topics with old items.
        _currentTopics = std::move(currentTopics);
        _pendingTopics = std::move(pendingTopics);
        _taskItemsByTopic = std::move(items);
        _chip->setBadge(QString::number(taskItemCount()), false);
        aiTraceLine(lcAiEvents(), kTag
                                      + QStringLiteral("数据加载完成: activeTopics=%1, totalTaskItems=%2")
                                            .arg(_currentTopics.size() + _pendingTopics.size())
                                            .arg(taskItemCount()));
    } catch (const std::exception &e) {
        base::printLine(kTag + QStringLiteral("❌ _loadData 异常: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success and after a caught failure alike, so a failed load does not block the
    // next one.
    if (self)
        _isLoading = false;
}

} // namespace tavrio
