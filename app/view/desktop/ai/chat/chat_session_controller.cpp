#include "app/view/desktop/ai/chat/chat_session_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/service/ai/chat_service.h"
#include "app/service/ai/permission_service.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/widgets/app/toast.h"
#include "base/console.h"
#include "base/error.h"

#include <QPointer>
#include <QSet>

namespace tavrio {

ChatSessionController::ChatSessionController(QString sessionId, ChatService *chatService, QObject *parent)
    : MvcContextController(parent), sessionId(std::move(sessionId)), _chatService(chatService)
{
    if (_chatService)
        _serviceAlive = _chatService->aliveToken();
}

ChatSessionController::~ChatSessionController()
{
    if (_subscribed)
        *_subscribed = false;
    for (const auto &handle : std::as_const(_markdownControllers))
        handle->dispose();
}

ChatService &ChatSessionController::chatService()
{
    if (!_chatService) {
        _chatService = &ChatService::instance();
        _serviceAlive = _chatService->aliveToken();
    }
    return *_chatService;
}

ChatModelSelector *ChatSessionController::modelSelector()
{
    if (!_modelSelector)
        _modelSelector = ChatSelectorFactory::makeModelSelector(QString(), true);
    return _modelSelector.get();
}

ChatProjectSelector *ChatSessionController::projectSelector()
{
    if (!_projectSelector)
        _projectSelector = ChatSelectorFactory::makeProjectSelector(QString());
    return _projectSelector.get();
}

void ChatSessionController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    ContextService::instance().setCurrentSessionId(sessionId);
    QPointer<ChatSessionController> self(this);
    _contextListener = std::make_shared<std::function<void(const std::optional<ChatContext> &)>>(
        [self](const std::optional<ChatContext> &) {
        // Queued: the context changes while views are torn down (a disposed
        // session clears it), and no view may rebuild in the middle of that.
        if (self)
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                if (self)
                    self->updateView();
                },
                Qt::QueuedConnection);
    });
    ContextService::instance().addListener(_contextListener);

    _subscribed = std::make_shared<bool>(true);
    PermissionService::instance().subscribe(
        [self, live = std::weak_ptr<bool>(_subscribed)](std::shared_ptr<PermissionRequest> request) {
        const auto on = live.lock();
        if (!self || !on || !*on)
            return;
        [](QPointer<ChatSessionController> c, std::shared_ptr<PermissionRequest> r) -> QCoro::Task<void> {
            try {
                co_await c->_handlePermissionRequest(std::move(r));
            } catch (const std::exception &e) {
                AILogger::error(QStringLiteral("权限请求监听错误"), base::errorMessage(e));
            }
        }(self, std::move(request));
    });
}

void ChatSessionController::onReplace(QWidget *, ui_kit::MvcController *)
{
    updateView();
}

void ChatSessionController::onDispose()
{
    ContextService::instance().setCurrentSessionId(std::nullopt);
    if (_contextListener)
        ContextService::instance().removeListener(_contextListener);
    _contextListener.reset();
    if (_subscribed)
        *_subscribed = false;
    _subscribed.reset();
    _cleanupMarkdownControllers();
    MvcContextController::onDispose();
}

std::shared_ptr<ChatSession> ChatSessionController::currentSession()
{
    ChatService &service = chatService();
    if (_serviceAlive.expired())
        return nullptr;
    if (const auto current = service.currentSession(); current && current->id == sessionId)
        return current;
    return service.getSessionSync(sessionId);
}

QList<ChatMessage> ChatSessionController::messages()
{
    const auto session = currentSession();
    QList<ChatMessage> list = session ? session->messages : QList<ChatMessage>();
    if (auto live = session ? streamingMessage() : std::nullopt)
        list.append(std::move(*live));
    // Read at every rebuild of the conversation.
    if (lcAiSteps().isDebugEnabled())
        AILogger::debug(QStringLiteral("[ChatSessionController] get messages - _sessionId: ") + sessionId
                        + QStringLiteral(", session: ") + (session ? session->id : QStringLiteral("null"))
                        + QStringLiteral(", messageCount: ") + QString::number(list.size()));
    return list;
}

std::optional<ChatMessage> ChatSessionController::streamingMessage()
{
    ChatService &service = chatService();
    if (_serviceAlive.expired())
        return std::nullopt;
    const QString streamed = service.streamingText(sessionId);
    if (streamed.isEmpty())
        return std::nullopt;
    ChatMessage live(QStringLiteral("streaming_") + sessionId, ChatMessageRole::assistant, ChatMessageType::text,
                     streamed);
    live.isStreaming = true;
    live.streamingContent = streamed;
    return live;
}

QCoro::Task<void> ChatSessionController::streamMessage(QString text)
{
    if (text.trimmed().isEmpty() || isSending)
        co_return;
    QPointer<ChatSessionController> self(this);
    isSending = true;
    updateView();
    ChatService &service = chatService();
    const std::weak_ptr<bool> alive = service.aliveToken();
    try {
        co_await service.setCurrentSession(sessionId);
        if (!self || alive.expired())
            co_return;
        // A provider reports an error step before it retries, so every step is
        // read until the service ends the turn itself.
        bool errorAdded = false;
        co_await service.streamMessage(
            text,
            [self, &errorAdded](const StreamChatResponse &step) {
            if (!self)
                return false;
            if (step.error) {
                if (const auto session = self->currentSession()) {
                    session->addMessage(ChatMessage(newChatId(QStringLiteral("msg")), ChatMessageRole::assistant,
                                                    ChatMessageType::error, *step.error));
                    errorAdded = true;
                }
            }
            self->updateView();
            return true;
            },
            [self](const QString &) {
            if (self)
                emit self->streamingTextChanged();
        });
        if (!self || alive.expired())
            co_return;
        // The streamed reply's rendering is cached under its own key, which
        // the next turn's takes again: the stored reply shows under its id.
        const QString live = QStringLiteral("streaming_") + sessionId;
        for (auto it = _markdownControllers.begin(); it != _markdownControllers.end();)
            it = it.key().startsWith(live) ? _markdownControllers.erase(it) : std::next(it);
        const auto session = currentSession();
        if (errorAdded && session)
            co_await service.saveSessionHistory(session);
        if (self && !alive.expired() && session && session->title == QStringLiteral("新对话")) {
            [](QPointer<ChatSessionController> c, ChatService *s, std::shared_ptr<ChatSession> t) -> QCoro::Task<void> {
                try {
                    co_await s->generateTitle(std::move(t));
                } catch (const std::exception &e) {
                    AILogger::warning(QStringLiteral("生成标题失败: ") + base::errorMessage(e));
                }
                if (c)
                    c->updateView();
            }(self, &service, session);
        }
    } catch (const std::exception &e) {
        const QString message = base::errorMessage(e);
        base::printLine(QStringLiteral("流式发送消息失败: ") + message);
        // The typed text is gone from the box; say why instead of dropping it silently.
        if (self)
            Toast::show(self->context(), QStringLiteral("发送失败: ") + message);
    }
    if (!self)
        co_return;
    isSending = false;
    updateView();
}

QCoro::Task<void> ChatSessionController::sendMessage(QString text)
{
    co_await streamMessage(std::move(text));
}

QCoro::Task<void> ChatSessionController::stopStreaming()
{
    QPointer<ChatSessionController> self(this);
    co_await chatService().stopStreaming();
    if (!self)
        co_return;
    isSending = false;
    updateView();
}

void ChatSessionController::showGeneratedFiles() const
{
    base::printLine(QStringLiteral("显示生成文件列表: ") + QString::number(generatedFilesCount)
                    + QStringLiteral(" 个文件"));
}

QCoro::Task<void> ChatSessionController::_handlePermissionRequest(std::shared_ptr<PermissionRequest> request)
{
    if (!request || request->sessionId.value_or(QString()) != sessionId)
        co_return;
    const auto session = currentSession();
    if (!session)
        co_return;
    QPointer<ChatSessionController> self(this);
    session->addMessage(ChatMessage::permissionRequest(
        request->id, request->functionName, request->permissionPattern.value_or(QString()), request->description,
        permissionTypeName(request->permissionType), request->args));
    co_await chatService().saveSessionHistory(session);
    if (self)
        updateView();
}

QCoro::Task<void> ChatSessionController::handleConfirmDecision(QString, QString)
{
    co_return;
}

QCoro::Task<void> ChatSessionController::handlePermissionDecision(QString requestId, PermissionDecision decision,
                                                                  std::optional<CommandApprovalMode> commandMode,
                                                                  std::optional<QString> customPattern)
{
    QPointer<ChatSessionController> self(this);
    const std::weak_ptr<bool> alive = chatService().aliveToken();
    // Looked up again after each wait, never held across one.
    const auto permissions = [&]() -> auto &
    {
        return PermissionService::instance();
    };
    switch (decision) {
    case PermissionDecision::deny: permissions().denyPermission(requestId); break;
    case PermissionDecision::allowOnce:
        co_await permissions().approvePermission(requestId, ApprovalMode::once, commandMode);
        break;
    case PermissionDecision::allowAndRememberExact:
        co_await permissions().approvePermission(requestId, ApprovalMode::rememberPath, commandMode);
        break;
    case PermissionDecision::allowAndRememberPattern:
        co_await permissions().approvePermission(requestId, ApprovalMode::rememberFolder, commandMode, customPattern);
        break;
    case PermissionDecision::allowAll:
        co_await permissions().approvePermission(requestId, ApprovalMode::allowAllForSession, commandMode);
        break;
    }
    if (!self || alive.expired())
        co_return;
    const auto session = currentSession();
    if (!session)
        co_return;
    session->messages.removeIf([&](const ChatMessage &m) {
        return m.type == ChatMessageType::permissionRequest && m.metadata && m.metadata->is_object()
               && m.metadata->value("requestId", std::string()) == requestId.toStdString();
    });
    co_await chatService().saveSessionHistory(session);
    if (self)
        updateView();
}

std::shared_ptr<MarkdownViewerHandle> ChatSessionController::getOrCreateMarkdownController(
    const QString &key, const MarkdownFactory &factory)
{
    if (_markdownControllers.size() > kMarkdownLimit)
        _cleanupMarkdownControllers();
    if (const auto found = _markdownControllers.value(key))
        return found;
    auto created = factory();
    _markdownControllers.insert(key, created);
    return created;
}

std::shared_ptr<MarkdownViewerHandle> ChatSessionController::getMarkdownController(const QString &key) const
{
    return _markdownControllers.value(key);
}

void ChatSessionController::_cleanupMarkdownControllers()
{
    QSet<QString> keep;
    if (const auto session = currentSession())
        for (int i = 0; i < session->messages.size() && i < kMarkdownLimit; ++i)
            keep.insert(session->messages[i].id);
    for (auto it = _markdownControllers.begin(); it != _markdownControllers.end();) {
        if (keep.contains(it.key())) {
            ++it;
            continue;
        }
        if (it.value())
            it.value()->dispose();
        it = _markdownControllers.erase(it);
    }
    AILogger::debug(QStringLiteral("清理Markdown控制器"));
}

} // namespace tavrio
