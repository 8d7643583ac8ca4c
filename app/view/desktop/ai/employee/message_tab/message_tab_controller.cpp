#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/record_list.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/todo_list_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/widgets/ai/chat_cards/summary_items.h"
#include "base/error.h"
#include "base/json_util.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

namespace tavrio {

namespace {

// Ends the agent's running turn without waiting for it.
QCoro::Task<void> interruptTurn(QPointer<agent::CachedAgentProxy> proxy)
{
    // The caller drops the returned task, so a failure has to be logged here or nobody would see
    // it.
    try {
        if (proxy)
            co_await proxy->interrupt();
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("停止输出失败: ") + base::errorMessage(e));
    }
}

// Session metadata is loose JSON, so the type is checked before get(), which throws on a
// non-string: {"employeeId": 7} gives nullopt, as a missing key does.
std::optional<QString> employeeIdOf(const ChatSession &session)
{
    const base::Json &m = session.metadata;
    if (!m.is_object() || !m.contains("employeeId") || !m["employeeId"].is_string())
        return std::nullopt;
    return base::fromStd(m["employeeId"].get<std::string>());
}

} // namespace

// The session list, detail panel and split controllers are created as children of this object,
// which deletes them with itself.
MessageTabController::MessageTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _timers(timers), _sessions(new SessionListController(client, timers, this)),
      _detail(new DetailPanelController(this)), _chatSplit(new ui_kit::SplitLayoutController(this))
{
    _chatSplit->position = ui_kit::PrimaryPosition::right;
    _chatSplit->defaultSize = kDetailPanelMinWidth;
    // selectSession() creates its chat controllers through this function, with this object as
    // their first parent.
    _chatFactory = [this](const QString &employeeId, const QString &sessionId) -> ChatViewController * {
        return new ChatViewController(employeeId, sessionId, _client, _timers, this);
    };
    connect(_sessions, &BaseSessionListController::sessionDeleteStarted, this,
            &MessageTabController::_onSessionDeleteStarted);
}

MessageTabController::~MessageTabController() = default;

void MessageTabController::selectSession(const QString &sessionId)
{
    try {
        _sessions->selectSession(sessionId);
        const auto session = _sessions->selectedSession();
        // An id the list can't resolve is only logged: the chat and panel stay as they were, and
        // changed() isn't emitted.
        if (!session) {
            AILogger::warning(kSessionMissing, base::Json{{"sessionId", base::toStd(sessionId)}});
            return;
        }
        const std::optional<QString> employeeId = employeeIdOf(*session);
        if (employeeId) {
            _sessions->markSessionAsRead(*employeeId);
            // Compared before setEmployeeId() below overwrites the old value. Another session of
            // the same employee keeps the panel's controllers; a different employee drops them.
            if (_detail->employeeId != employeeId)
                _detail->clearAllControllers();
        }
        // The old chat is cut off before the new one is connected, or its updates would still
        // reach _onChatViewChanged().
        if (_observed)
            disconnect(_observed);
        _observedChat.clear();
        if (employeeId) {
            _chat = _chatFactory(*employeeId, sessionId);
            _observed = connect(_chat.data(), &ChatControllerBase::viewUpdated, this,
                                &MessageTabController::_onChatViewChanged);
            _observedChat = _chat;
        }
        // The subscription comes last, when the panel already holds the new proxy and employee.
        _detail->setAgentProxy(_chat ? _chat->agentProxy.data() : nullptr);
        _detail->setEmployeeId(employeeId);
        _detail->subscribeAgentEvents();
        Q_EMIT changed();
    } catch (const std::exception &e) {
        AILogger::error(kSelectFailed, base::errorMessage(e));
    }
}

void MessageTabController::_onSessionDeleteStarted(const QString &sessionId)
{
    // Deleting a session that isn't on screen leaves the chat and panel alone. For the shown one,
    // interruptTurn() gets its own copy of the proxy pointer, so clearing `_chat` below doesn't
    // affect it.
    if (!_chat || _chat->sessionId != sessionId)
        return;
    // Nothing is left to show the turn, and the session it writes to is
    // going: it ends now, not when the agent is disposed after the delete.
    interruptTurn(_chat->agentProxy);
    if (_observed)
        disconnect(_observed);
    _observedChat.clear();
    // The chat view lets its controller go when the page drops it.
    _chat.clear();
    _detail->clearAllControllers();
    _detail->setAgentProxy(nullptr);
    _detail->setEmployeeId(std::nullopt);
    Q_EMIT changed();
}

// Opens the first session found for the employee and creates one only when there is none. The id
// is taken by value because creating a session suspends the coroutine, which may outlast the
// caller's string.
QCoro::Task<void> MessageTabController::sendMessageFromContact(QString employeeId)
{
    QPointer<MessageTabController> self(this);
    try {
        // The filter narrows the list for this lookup and is cleared once the session is selected.
        _sessions->setEmployeeFilter(employeeId);
        const QList<ChatSession> found = _sessions->filteredSessions();
        std::optional<QString> sessionId;
        if (!found.isEmpty())
            sessionId = found.first().id;
        else
            sessionId = co_await _sessions->createSession(employeeId);
        if (!self)
            co_return;
        if (!sessionId) {
            AILogger::error(kCreateFailed);
            co_return;
        }
        selectSession(*sessionId);
        _sessions->clearEmployeeFilter();
    } catch (const std::exception &e) {
        AILogger::error(kContactFailed, base::errorMessage(e));
    }
}

// The flag is synced last because it is read from the pane's size, which opening changes.
void MessageTabController::_openDetailPane()
{
    _chatSplit->defaultSize = kDetailPanelMinWidth;
    _chatSplit->openPrimary();
    _syncPanelFlag();
}

// Without a chat this gives a null pointer, which callers test before loading anything.
QPointer<agent::CachedAgentProxy> MessageTabController::_chatProxy() const
{
    return _chat ? _chat->agentProxy : QPointer<agent::CachedAgentProxy>();
}

QCoro::Task<void> MessageTabController::openTodoPanel()
{
    _openDetailPane();
    const int index = _tabIndexOf(DetailTabType::todoList);
    if (index < 0) {
        _detail->openTab(DetailTab::fromTodoList());
    } else {
        _detail->switchTab(index);
        if (TodoListController *list = _detail->todoListControllers.value(_detail->tabs[index].id()))
            list->loadData();
    }
    Q_EMIT changed();
    co_return;
}

// Expects a live proxy, as the first query uses it unchecked. If the proxy goes during that wait
// it throws, so the caller logs a failure instead of showing half a list. Active specs come before
// completed ones.
QCoro::Task<QList<SpecItemData>> MessageTabController::_loadSpecs(QPointer<agent::CachedAgentProxy> proxy)
{
    QList<SpecItemData> specs = recordsFromMaps<SpecItemData>(co_await proxy->getActiveSpecs(), QStringLiteral("Spec"));
    if (!proxy)
        throw base::Error(QStringLiteral("Agent 代理已释放"));
    specs << recordsFromMaps<SpecItemData>(co_await proxy->getCompletedSpecs(50), QStringLiteral("Spec"));
    co_return specs;
}

// An existing tab is shown at once with its old data and refreshed when the load ends. Without a
// proxy, a missing tab is opened empty and an existing one keeps its content.
QCoro::Task<void> MessageTabController::openSpecPanel()
{
    QPointer<MessageTabController> self(this);
    _openDetailPane();
    const int index = _tabIndexOf(DetailTabType::specList);
    if (index >= 0)
        _detail->switchTab(index);
    const QPointer<agent::CachedAgentProxy> proxy = _chatProxy();
    if (!proxy) {
        if (index < 0)
            _detail->openTab(DetailTab::fromSpecList({}));
        Q_EMIT changed();
        co_return;
    }
    try {
        const QList<SpecItemData> specs = co_await _loadSpecs(proxy);
        if (!self)
            co_return;
        // Looked up again because tabs may have been opened or closed during the wait: an index of
        // 2 from before could now be 1, or -1 if the tab is gone, which opens a new one.
        const int now = _tabIndexOf(DetailTabType::specList);
        if (now < 0)
            _detail->openTab(DetailTab::fromSpecList(specs));
        else
            _detail->updateTabData(now, specs);
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The index from before the load picks the wording: -1 means the tab was being opened,
        // anything else that it was being refreshed.
        AILogger::error(index < 0 ? QStringLiteral("加载 Spec 列表失败") : QStringLiteral("刷新 Spec 列表失败"),
                        base::errorMessage(e));
    }
}

// The pane opens and changed() fires before the first query, so the user sees a reaction while the
// topic loads. Without a proxy it stops there and adds no tab.
QCoro::Task<void> MessageTabController::_loadAndOpenTodo(QString topicId, QString title)
{
    QPointer<MessageTabController> self(this);
    _openDetailPane();
    Q_EMIT changed();
    QPointer<agent::CachedAgentProxy> proxy = _chatProxy();
    if (!proxy)
        co_return;
    try {
        QList<base::Json> maps = co_await proxy->getCurrentTopics();
        if (!self || !proxy)
            co_return;
        maps << co_await proxy->getPendingTopics();
        if (!self || !proxy)
            co_return;
        maps << co_await proxy->getCompletedTopics(50);
        if (!self || !proxy)
            co_return;
        base::Json found{{"id", base::toStd(topicId)}, {"title", base::toStd(title)}};
        for (const base::Json &m : std::as_const(maps)) {
            // The key is checked first because operator[] on a const JSON object needs it to
            // exist.
            if (m.is_object() && m.contains("id") && m["id"] == base::toStd(topicId)) {
                found = m;
                break;
            }
        }
        const TodoTopicData topic = TodoTopicData::fromMap(found);
        QList<TodoItemData> items;
        try {
            items = recordsFromMaps<TodoItemData>(co_await proxy->getTaskItemsByTopic(topicId),
                                                  QStringLiteral("Todo 任务项"));
        } catch (const std::exception &) {
            // The tab still opens, without items.
        }
        // Only `self` matters from here on, as the proxy isn't used again.
        if (!self)
            co_return;
        _detail->openTab(DetailTab::fromTodoTopicWithTasks(topic, items));
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (self)
            AILogger::error(QStringLiteral("加载 Todo 详情失败"), base::errorMessage(e));
    }
}

// Follows the same path as _loadAndOpenTodo(), with active and completed specs as the two lists
// and no items to fetch.
QCoro::Task<void> MessageTabController::_loadAndOpenSpec(QString specId, QString title)
{
    QPointer<MessageTabController> self(this);
    _openDetailPane();
    Q_EMIT changed();
    QPointer<agent::CachedAgentProxy> proxy = _chatProxy();
    if (!proxy)
        co_return;
    try {
        QList<base::Json> maps = co_await proxy->getActiveSpecs();
        if (!self || !proxy)
            co_return;
        maps << co_await proxy->getCompletedSpecs(50);
        if (!self)
            co_return;
        // If neither list has the spec, the tab opens with the id and title from the summary card.
        base::Json found{{"id", base::toStd(specId)}, {"title", base::toStd(title)}};
        for (const base::Json &m : std::as_const(maps)) {
            if (m.is_object() && m.contains("id") && m["id"] == base::toStd(specId)) {
                found = m;
                break;
            }
        }
        _detail->openTab(DetailTab::fromSpec(SpecItemData::fromMap(found)));
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (self)
            AILogger::error(QStringLiteral("加载 Spec 详情失败"), base::errorMessage(e));
    }
}

// Returns without waiting for the load; the coroutine takes its own copies of id and title, so
// `item` need not outlive the call.
void MessageTabController::openTodoDetail(const TodoSummaryItem &item)
{
    _loadAndOpenTodo(item.id, item.title);
}

void MessageTabController::openSpecDetail(const SpecSummaryItem &item)
{
    _loadAndOpenSpec(item.id, item.title);
}

// Gives the first tab of that type, or -1 when none is open. The index holds only until the tabs
// change.
int MessageTabController::_tabIndexOf(DetailTabType type) const
{
    for (int i = 0; i < _detail->tabs.size(); ++i) {
        if (_detail->tabs[i].type() == type)
            return i;
    }
    return -1;
}

// A size of 0 means closed, so the toggle opens it; any other size closes it. The flag is synced
// before changed(), so listeners read the new visibility.
void MessageTabController::togglePanel()
{
    // By size rather than the layout's closed flag, which only a laid-out pane keeps.
    if (_chatSplit->size == 0) {
        _chatSplit->defaultSize = kDetailPanelMinWidth;
        _chatSplit->openPrimary();
    } else {
        _chatSplit->closePrimary();
    }
    _syncPanelFlag();
    Q_EMIT changed();
}

void MessageTabController::_syncPanelFlag()
{
    _detail->isVisible = _chatSplit->size != 0;
}

// The chat is cleared before the list reloads, so the reload comes after the change. With no chat
// open, the list is still reloaded.
QCoro::Task<void> MessageTabController::clearCurrentSession()
{
    QPointer<MessageTabController> self(this);
    try {
        // The local guarded pointer keeps naming the same chat, even if another session is
        // selected during the wait.
        if (QPointer<ChatViewController> chat = _chat)
            co_await chat->clearCurrentSession();
        if (!self)
            co_return;
        co_await _sessions->loadData();
        if (!self)
            co_return;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        AILogger::error(kClearFailed, base::errorMessage(e));
    }
}

void MessageTabController::setSearchKeyword(const QString &keyword)
{
    _sessions->setSearchKeyword(keyword);
}

} // namespace tavrio
