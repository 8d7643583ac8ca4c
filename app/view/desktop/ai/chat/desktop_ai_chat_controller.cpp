/*
 * Holds the page's list of chat sessions and turns user actions into coroutine calls on the chat
 * service, which keeps the current session. Creating, switching and deleting ask the service
 * first, then reread the list through _loadSessions() and update the view. The page or the service
 * can vanish during a co_await, so these coroutines hold a QPointer to the controller and a weak
 * token of the service, and test both before going on. Session controllers are made on demand and
 * kept by session id. Static helpers turn a session into preview, age and title text.
 */
#include "app/view/desktop/ai/chat/desktop_ai_chat_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/chat_service.h"
#include "app/view/desktop/ai/chat/chat_session_controller.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"
#include "base/error.h"

#include <QSet>

namespace tavrio {

namespace {
// Marks a session as untitled for formatSessionTitle(), which also falls back to it when the
// preview is empty.
const QString kNewTitle = QStringLiteral("新对话");
}

// A null argument selects the shared instance. The parameter hides the member, so this-> is needed
// to take the token from the bound reference rather than from a pointer that may be null.
DesktopAIChatController::DesktopAIChatController(ChatService *chatService, QObject *parent)
    : MvcContextController(parent), chatService(chatService ? *chatService : ChatService::instance()),
      _serviceAlive(this->chatService.aliveToken())
{
}

// Disposes the handles that _cleanupMarkdownControllers() kept for the current session.
DesktopAIChatController::~DesktopAIChatController()
{
    for (const auto &handle : std::as_const(_markdownControllers))
        handle->dispose();
}

void DesktopAIChatController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    QPointer<DesktopAIChatController> self(this);
    // Kept as a member because removeListener() in onDispose() needs the same object.
    _contextListener = std::make_shared<std::function<void(const std::optional<ChatContext> &)>>(
        [self](const std::optional<ChatContext> &) {
        if (self)
            self->updateView();
    });
    ContextService::instance().addListener(_contextListener);
    _loadSessionsAndRestore();
}

// Takes over the old controller's list, so its sessions can show without a new load. Session
// controllers are not carried over; they are made again on request.
void DesktopAIChatController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<DesktopAIChatController *>(old))
        sessions = previous->sessions;
    updateView();
}

void DesktopAIChatController::onDispose()
{
    if (_contextListener)
        ContextService::instance().removeListener(_contextListener);
    _contextListener.reset();
    _cleanupMarkdownControllers();
    MvcContextController::onDispose();
}

// chatService is a reference and cannot be tested, so the token tells whether it still exists.
// Callers get null both for a missing service and for no session.
std::shared_ptr<ChatSession> DesktopAIChatController::currentSession() const
{
    if (_serviceAlive.expired())
        return nullptr;
    return chatService.currentSession();
}

// Settles on a current session in three steps: keep the service's own, else take the first in the
// list, else create one. _loaded turns true only at the end, but also when creation gave no
// session.
QCoro::Task<void> DesktopAIChatController::_loadSessionsAndRestore()
{
    QPointer<DesktopAIChatController> self(this);
    // Reading the member after a co_await would go through this, which may be deleted by then; the
    // local reference does not.
    ChatService &service = chatService;
    // The service may go under a live page too (a reset).
    const std::weak_ptr<bool> alive = _serviceAlive;
    if (alive.expired())
        co_return;
    const auto loaded = co_await service.getSessions();
    if (!self || alive.expired())
        co_return;
    sessions = loaded;
    if (!service.currentSession() && !sessions.isEmpty())
        co_await service.setCurrentSession(sessions.first()->id);
    if (!self || alive.expired())
        co_return;
    if (!service.currentSession())
        co_await _createNewSession();
    if (!self || alive.expired())
        co_return;
    _loaded = true;
    updateView();
}

QCoro::Task<void> DesktopAIChatController::_createNewSession()
{
    QPointer<DesktopAIChatController> self(this);
    ChatService &service = chatService;
    const std::weak_ptr<bool> alive = _serviceAlive;
    if (alive.expired())
        co_return;
    const auto session = co_await service.createSession();
    // Gone with its page, or the service gone (a space switch, a reset).
    if (!self || alive.expired() || !session)
        co_return;
    co_await service.setCurrentSession(session->id);
    // Tested again because setCurrentSession() suspended too. The reload brings the new session
    // into the list.
    if (self && !alive.expired())
        co_await self->_loadSessions();
}

QCoro::Task<void> DesktopAIChatController::_loadSessions()
{
    QPointer<DesktopAIChatController> self(this);
    const std::weak_ptr<bool> alive = _serviceAlive;
    if (alive.expired())
        co_return;
    const auto loaded = co_await chatService.getSessions();
    if (!self || alive.expired())
        co_return;
    // Replaced as a whole after the load; an early return leaves the previous list in place.
    sessions = loaded;
    updateView();
}

QCoro::Task<void> DesktopAIChatController::createNewSession()
{
    QPointer<DesktopAIChatController> self(this);
    co_await _createNewSession();
    // Also covers a creation that gave no session and so never reached the update in
    // _loadSessions().
    if (self)
        updateView();
}

// The id is taken by value so that the coroutine owns a copy; a reference could dangle after the
// first suspension.
QCoro::Task<void> DesktopAIChatController::switchSession(QString sessionId)
{
    QPointer<DesktopAIChatController> self(this);
    const std::weak_ptr<bool> alive = _serviceAlive;
    if (alive.expired())
        co_return;
    co_await chatService.setCurrentSession(sessionId);
    if (!self || alive.expired())
        co_return;
    co_await _loadSessions();
    if (self)
        updateView();
}

QCoro::Task<void> DesktopAIChatController::deleteSession(QString sessionId)
{
    QPointer<DesktopAIChatController> self(this);
    ChatService &service = chatService;
    const std::weak_ptr<bool> alive = _serviceAlive;
    if (alive.expired())
        co_return;
    // Only a reply streaming in the very session being deleted is stopped; deleting another
    // session leaves the current reply running.
    if (const auto current = service.currentSession(); current && current->id == sessionId && current->isStreaming)
        co_await service.stopStreaming();
    if (!self || alive.expired())
        co_return;
    co_await service.deleteSession(sessionId);
    if (!self || alive.expired())
        co_return;
    co_await _loadSessions();
    if (self)
        updateView();
}

QCoro::Task<void> DesktopAIChatController::onModelConfigChanged(AIProviderConfig config)
{
    QPointer<DesktopAIChatController> self(this);
    if (_serviceAlive.expired())
        co_return;
    try {
        co_await chatService.setProvider(std::move(config));
    } catch (const std::exception &e) {
        // The failure is printed even when the page has gone meanwhile; the toast needs the page's
        // context. The view is not updated in this case.
        const QString text = QStringLiteral("配置失败: ") + base::errorMessage(e);
        base::printLine(text);
        if (self)
            Toast::show(self->context(), text);
        co_return;
    }
    if (self)
        updateView();
}

void DesktopAIChatController::openSettings()
{
    // The pointer is passed as an argument because parameters live in the coroutine frame. A
    // capture would live in the temporary lambda, which is gone before the coroutine resumes.
    [](QPointer<DesktopAIChatController> self) -> QCoro::Task<void> {
        co_await SettingsView::show(self ? self->context() : nullptr, QStringLiteral("AI"));
        if (self)
            self->updateView();
    }(this);
}

ChatSessionController *DesktopAIChatController::getCurrentSessionController()
{
    const auto current = currentSession();
    if (!current)
        return nullptr;
    // The entry is null both when just inserted and when its controller was deleted, so either
    // case makes a new one, with this controller as parent.
    QPointer<ChatSessionController> &entry = _sessionControllers[current->id];
    if (!entry)
        entry = new ChatSessionController(current->id, &chatService, this);
    return entry;
}

// Only looks up: null when no controller was made for the session or it has been deleted.
ChatSessionController *DesktopAIChatController::sessionController(const QString &sessionId) const
{
    return _sessionControllers.value(sessionId);
}

QString DesktopAIChatController::getSessionPreview(const ChatSession &session)
{
    const auto last = session.lastMessage();
    if (!last)
        return QStringLiteral("暂无消息");
    const QString &content = last->content;
    // Thirty characters pass unchanged; thirty-one become the first thirty plus three dots.
    return content.size() > 30 ? content.left(30) + QStringLiteral("...") : content;
}

// Each unit is rounded down: 59 s is "刚刚", 150 s is 2 minutes, 7200 s is 2 hours. From seven days
// on the month and day are shown, such as 3/9. An update time after now gives a negative age and
// also reads "刚刚".
QString DesktopAIChatController::getSessionTime(const ChatSession &session, const QDateTime &now)
{
    const qint64 seconds = session.updatedAt.secsTo(now);
    if (seconds < 60)
        return QStringLiteral("刚刚");
    if (seconds < 3600)
        return QString::number(seconds / 60) + QStringLiteral("分钟前");
    if (seconds < 86400)
        return QString::number(seconds / 3600) + QStringLiteral("小时前");
    if (seconds < 7 * 86400)
        return QString::number(seconds / 86400) + QStringLiteral("天前");
    const QDate day = session.updatedAt.date();
    return QString::number(day.month()) + u'/' + QString::number(day.day());
}

QString DesktopAIChatController::formatSessionTitle(const ChatSession &session)
{
    if (session.title != kNewTitle)
        return session.title;
    // The preview can be 33 characters long and is cut again to 20 plus dots. A session without
    // messages goes by the "暂无消息" text; an empty last message gives the default title.
    const QString preview = getSessionPreview(session);
    if (preview.isEmpty())
        return kNewTitle;
    return preview.size() > 20 ? preview.left(20) + QStringLiteral("...") : preview;
}

// Keeps the handles of the current session's first 50 messages, so of 60 messages indexes 0 to 49
// count. Without a session every handle is disposed and removed.
void DesktopAIChatController::_cleanupMarkdownControllers()
{
    QSet<QString> keep;
    if (const auto session = currentSession())
        for (int i = 0; i < session->messages.size() && i < 50; ++i)
            keep.insert(session->messages[i].id);
    for (auto it = _markdownControllers.begin(); it != _markdownControllers.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            it.value()->dispose();
        // erase() returns the next entry, so the loop does not advance the iterator itself.
        it = _markdownControllers.erase(it);
    }
    AILogger::debug(QStringLiteral("清理Markdown控制器"));
}

} // namespace tavrio
