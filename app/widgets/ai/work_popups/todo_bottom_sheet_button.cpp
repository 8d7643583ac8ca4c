#include "app/widgets/ai/work_popups/todo_bottom_sheet_button.h"

#include "app/service/sync/sync_timers.h"
#include "app/widgets/ai/work_popups/status_views.h"
#include "app/widgets/ai/work_popups/todo_bottom_sheet.h"
#include "app/widgets/ai/work_popups/tool_tray_button.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QHBoxLayout>

#include <algorithm>

namespace tavrio {

namespace {

QList<TodoTopicData> topicsOf(const QList<base::Json> &maps)
{
    QList<TodoTopicData> topics;
    for (const base::Json &m : maps)
        topics << TodoTopicData::fromMap(m);
    return topics;
}

// The sheet is the picker's context, so nothing opens once it is gone. A dismissed picker gives no
// value and changes nothing. The item is a copy, because the signal's reference need not outlive
// the first suspension.
QCoro::Task<void> pickTaskStatus(QPointer<TodoBottomSheetButton> self, QPointer<QWidget> context, TodoItemData item)
{
    if (!context)
        co_return;
    const std::optional<QString> picked = co_await showStatusPicker(context, item.status, QStringLiteral("修改状态"));
    if (self && picked)
        co_await self->handleToggleTaskStatus(item, *picked);
}

QCoro::Task<void> pickTopicStatus(QPointer<TodoBottomSheetButton> self, QPointer<QWidget> context, TodoTopicData topic)
{
    if (!context)
        co_return;
    const std::optional<QString> picked = co_await showStatusPicker(context, topic.status, QStringLiteral("修改状态"));
    if (self && picked)
        co_await self->handleToggleTopicStatus(topic, *picked);
}

} // namespace

TodoBottomSheetButton::TodoBottomSheetButton(agent::CachedAgentProxy *agentProxy, QString employeeId, QWidget *parent)
    : QWidget(parent), _agentProxy(agentProxy), _employeeId(std::move(employeeId)),
      _tray(new ToolTrayButton(QStringLiteral("checklist_rtl"), QStringLiteral("待办"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_tray);
    setFocusProxy(_tray);
    connect(_tray, &QAbstractButton::clicked, this, &TodoBottomSheetButton::showBottomSheet);
    loadData();
}

TodoBottomSheetButton::~TodoBottomSheetButton()
{
    stopPolling();
    // The host is created on window() and not on this button, so it is dismissed here by hand.
    if (_host)
        _host->dismiss();
}

void TodoBottomSheetButton::setAgent(agent::CachedAgentProxy *agentProxy, const QString &employeeId)
{
    if (agentProxy == _agentProxy.data() && employeeId == _employeeId)
        return;
    _agentProxy = agentProxy;
    _employeeId = employeeId;
    loadData();
}

// Has to follow each change to the lists. The tray counts open topics only, so 2 current and 3
// pending ones show 5 however many are completed. Without a sheet just the tray is updated; a new
// sheet gets the lists when it is created.
void TodoBottomSheetButton::dataChanged()
{
    _tray->setCount(int(_currentTopics.size() + _pendingTopics.size()));
    if (_sheet)
        _sheet->setData(activeTopics(), _taskItemsByTopic, _completedTopics);
}

// Everything is gathered in local lists and moved into the members at the end with no await in
// between, so a half-finished load is not shown.
QCoro::Task<void> TodoBottomSheetButton::loadData()
{
    if (_isLoading)
        co_return;
    _isLoading = true;
    QPointer<TodoBottomSheetButton> self(this);
    try {
        QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
        // Thrown so that a missing proxy ends like a failed load: the old lists stay and
        // _isLoading is reset.
        if (!proxy)
            throw std::runtime_error("no agent proxy");
        // All three calls are made before the first await, so the later ones do not wait for the
        // earlier results.
        auto currentTask = proxy->getCurrentTopics();
        auto pendingTask = proxy->getPendingTopics();
        auto completedTask = proxy->getCompletedTopics(50);
        const QList<base::Json> current = co_await std::move(currentTask);
        const QList<base::Json> pending = co_await std::move(pendingTask);
        const QList<base::Json> completed = co_await std::move(completedTask);
        if (!self)
            co_return;
        QList<TodoTopicData> currentTopics = topicsOf(current);
        QList<TodoTopicData> pendingTopics = topicsOf(pending);
        QList<TodoTopicData> completedTopics = topicsOf(completed);
        QHash<QString, QList<TodoItemData>> items;
        for (const QList<TodoTopicData> *list : {&currentTopics, &pendingTopics, &completedTopics}) {
            for (const TodoTopicData &topic : *list) {
                QList<TodoItemData> topicItems;
                // A failure here costs one topic its items, not the whole load: the topic is
                // stored with an empty list.
                try {
                    if (!proxy)
                        throw std::runtime_error("agent proxy gone");
                    const QList<base::Json> maps = co_await proxy->getTaskItemsByTopic(topic.id);
                    for (const base::Json &m : maps)
                        topicItems << TodoItemData::fromMap(m);
                } catch (...) {
                    topicItems.clear();
                }
                if (!self)
                    co_return;
                items.insert(topic.id, topicItems);
            }
        }
        _currentTopics = std::move(currentTopics);
        _pendingTopics = std::move(pendingTopics);
        _completedTopics = std::move(completedTopics);
        _taskItemsByTopic = std::move(items);
        dataChanged();
    } catch (...) {
        // A failed load keeps the lists it had.
    }
    // Reached after success and failure alike; a flag left set would turn every later load away at
    // the top.
    if (self)
        _isLoading = false;
}

void TodoBottomSheetButton::showBottomSheet()
{
    loadData();
    // The old timer is cancelled before a new one is stored, since overwriting its id would leave
    // it running with no way to cancel it.
    stopPolling();
    QPointer<TodoBottomSheetButton> self(this);
    _pollingTimer = SyncTimers::current().startPeriodic(kPollMs, [self] {
        if (self)
            self->loadData();
    });
    auto *sheet = new TodoBottomSheet(activeTopics(), _taskItemsByTopic, _completedTopics);
    _sheet = sheet;
    const QPointer<QWidget> context(sheet);
    connect(sheet, &TodoBottomSheet::refreshRequested, this, [this] { loadData(); });
    connect(sheet, &TodoBottomSheet::taskStatusTapped, this,
            [self, context](const TodoItemData &i) { pickTaskStatus(self, context, i); });
    connect(sheet, &TodoBottomSheet::topicStatusTapped, this,
            [self, context](const TodoTopicData &t) { pickTopicStatus(self, context, t); });
    connect(sheet, &TodoBottomSheet::deleteTaskRequested, this, [this](const TodoItemData &i) { handleDeleteTask(i); });
    connect(sheet, &TodoBottomSheet::deleteTopicRequested, this,
            [this](const TodoTopicData &t) { handleDeleteTopic(t); });
    connect(sheet, &TodoBottomSheet::viewDetailRequested, this, &TodoBottomSheetButton::handleViewDetail);
    connect(sheet, &TodoBottomSheet::clearCompletedRequested, this, [this] { handleClearCompleted(); });
    auto *host = new BottomSheetHost(window(), sheet, TodoBottomSheet::kHeightShare);
    _host = host;
    // However the sheet closes, the polling ends with it.
    connect(host, &QDialog::finished, this, &TodoBottomSheetButton::stopPolling);
    connect(host, &QObject::destroyed, this, &TodoBottomSheetButton::stopPolling);
    showDesktopDialog(host);
}

// Zero stands for no timer, so repeated calls do nothing; the host's finished and destroyed
// signals can both lead here.
void TodoBottomSheetButton::stopPolling()
{
    if (_pollingTimer != 0)
        SyncTimers::current().cancel(_pollingTimer);
    _pollingTimer = 0;
}

// The lists are not touched in advance: the new status shows once a reload has brought it. A
// failed call is swallowed, and the reload still follows.
QCoro::Task<void> TodoBottomSheetButton::handleToggleTaskStatus(TodoItemData item, QString status)
{
    QPointer<TodoBottomSheetButton> self(this);
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->updateTaskItemStatus(item.id, status);
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

// The item leaves the local list first, so the sheet shows the result before the proxy answers. If
// the call fails, the next successful load brings the item back.
QCoro::Task<void> TodoBottomSheetButton::handleDeleteTask(TodoItemData item)
{
    QPointer<TodoBottomSheetButton> self(this);
    if (auto it = _taskItemsByTopic.find(item.topicId); it != _taskItemsByTopic.end())
        it->erase(std::remove_if(it->begin(), it->end(), [&](const TodoItemData &i) { return i.id == item.id; }),
                  it->end());
    dataChanged();
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->deleteTaskItem(item.id);
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

QCoro::Task<void> TodoBottomSheetButton::handleToggleTopicStatus(TodoTopicData topic, QString status)
{
    QPointer<TodoBottomSheetButton> self(this);
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->updateTopicStatus(topic.id, status);
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

// Removes the topic from both open lists, whichever holds it, together with its items, then
// follows the same path as handleDeleteTask().
QCoro::Task<void> TodoBottomSheetButton::handleDeleteTopic(TodoTopicData topic)
{
    QPointer<TodoBottomSheetButton> self(this);
    const auto same = [&](const TodoTopicData &t) { return t.id == topic.id; };
    _currentTopics.erase(std::remove_if(_currentTopics.begin(), _currentTopics.end(), same), _currentTopics.end());
    _pendingTopics.erase(std::remove_if(_pendingTopics.begin(), _pendingTopics.end(), same), _pendingTopics.end());
    _taskItemsByTopic.remove(topic.id);
    dataChanged();
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->deleteTopic(topic.id);
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

// The sheet is closed before the route is requested. The proxy travels as a plain QObject pointer,
// which may be null and does not keep the object alive.
void TodoBottomSheetButton::handleViewDetail(const TodoTopicData &topic)
{
    if (_host)
        _host->dismiss();
    Q_EMIT routeRequested(kDetailRoute, {{QStringLiteral("employeeId"), _employeeId},
                                         {QStringLiteral("topicId"), topic.id},
                                         {QStringLiteral("agentProxy"),
                                          QVariant::fromValue(static_cast<QObject *>(_agentProxy.data()))}});
}

// Items of the cleared topics stay in _taskItemsByTopic until the next successful load replaces
// the map.
QCoro::Task<void> TodoBottomSheetButton::handleClearCompleted()
{
    QPointer<TodoBottomSheetButton> self(this);
    _completedTopics.clear();
    dataChanged();
    try {
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy)
            co_await proxy->clearCompletedTopics();
    } catch (...) {
    }
    if (self)
        co_await self->loadData();
}

} // namespace tavrio
