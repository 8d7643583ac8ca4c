#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/widgets/ai/chat_cards/summary_items.h"
#include "base/error.h"
#include "base/json_util.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

namespace tavrio {

namespace {

std::optional<QString> employeeIdOf(const ChatSession &session)
{
    const base::Json &m = session.metadata;
    if (!m.is_object() || !m.contains("employeeId") || !m["employeeId"].is_string())
        return std::nullopt;
    return base::fromStd(m["employeeId"].get<std::string>());
}

} // namespace

MessageTabController::MessageTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _client(client), _timers(timers), _sessions(new SessionListController(client, timers, this)),
      _detail(new DetailPanelController(this)), _chatSplit(new ui_kit::SplitLayoutController(this))
{
    _chatSplit->position = ui_kit::PrimaryPosition::right;
    _chatSplit->defaultSize = kDetailPanelMinWidth;
    _chatFactory = [this](const QString &employeeId, const QString &sessionId) -> ChatViewController * {
        return new ChatViewController(employeeId, sessionId, _client, _timers, this);
    };
}

MessageTabController::~MessageTabController() = default;

void MessageTabController::selectSession(const QString &sessionId)
{
    try {
        _sessions->selectSession(sessionId);
        const auto session = _sessions->selectedSession();
        if (!session) {
            AILogger::warning(kSessionMissing, base::Json{{"sessionId", base::toStd(sessionId)}});
            return;
        }
        const std::optional<QString> employeeId = employeeIdOf(*session);
        if (employeeId) {
            _sessions->markSessionAsRead(*employeeId);
            if (_detail->employeeId != employeeId)
                _detail->clearAllControllers();
        }
        if (_observed)
            disconnect(_observed);
        _observedChat.clear();
        if (employeeId) {
            _chat = _chatFactory(*employeeId, sessionId);
            _observed = connect(_chat.data(), &ChatControllerBase::viewUpdated, this,
                                &MessageTabController::_onChatViewChanged);
            _observedChat = _chat;
        }
        _detail->setAgentProxy(_chat ? _chat->agentProxy.data() : nullptr);
        _detail->setEmployeeId(employeeId);
        _detail->subscribeAgentEvents();
        Q_EMIT changed();
    } catch (const std::exception &e) {
        AILogger::error(kSelectFailed, base::errorMessage(e));
    }
}

QCoro::Task<void> MessageTabController::sendMessageFromContact(QString employeeId)
{
    QPointer<MessageTabController> self(this);
    try {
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

void MessageTabController::_openDetailPane(const QString &what)
{
    _chatSplit->defaultSize = kDetailPanelMinWidth;
    _chatSplit->openPrimary();
    _syncPanelFlag();
    // The panel's tabs come with the detail panel; until then the pane opens empty.
    AILogger::info(QStringLiteral("详情面板打开: ") + what);
    Q_EMIT changed();
}

QCoro::Task<void> MessageTabController::openTodoPanel()
{
    _openDetailPane(QStringLiteral("待办任务"));
    co_return;
}

QCoro::Task<void> MessageTabController::openSpecPanel()
{
    _openDetailPane(QStringLiteral("规格说明"));
    co_return;
}

void MessageTabController::openTodoDetail(const TodoSummaryItem &item)
{
    _openDetailPane(QStringLiteral("待办 ") + item.id + u' ' + item.title);
}

void MessageTabController::openSpecDetail(const SpecSummaryItem &item)
{
    _openDetailPane(QStringLiteral("Spec ") + item.id + u' ' + item.title);
}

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

QCoro::Task<void> MessageTabController::clearCurrentSession()
{
    QPointer<MessageTabController> self(this);
    try {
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
