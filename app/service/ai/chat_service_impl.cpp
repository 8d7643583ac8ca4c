#include "app/service/ai/chat_service_impl.h"
#include "base/app_context.h"

#include "agent/src/agent/adapter/replayed_reply.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/ai/ai_error.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/ai_trace_log.h"
#include "app/service/ai/anthropic_provider.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/context_service.h"
#include "app/service/ai/openai_provider.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/data_change_notifier.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/exit_hold.h"
#include "base/platform/stack_trace.h"
#include "base/reset_registry.h"
#include "local_store/src/services/local_ai_chat_service.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace tavrio {

namespace {

const QString kDefaultTitle = QStringLiteral("新对话");
// Where a stored message keeps how its reply ended.
constexpr const char *kStatusKey = "processingStatus";

QMap<QString, ChatServiceImpl *> &services()
{
    static QMap<QString, ChatServiceImpl *> map;
    return map;
}
std::shared_ptr<ChatToolRunner> &defaultTools()
{
    static std::shared_ptr<ChatToolRunner> tools;
    return tools;
}
ChatPendingRequests *&defaultPending()
{
    static ChatPendingRequests *pending = nullptr;
    return pending;
}

QString currentSessionKey(const QString &spaceId)
{
    return QStringLiteral("current_session_id_") + spaceId;
}

std::optional<QString> textOf(const base::SqlValue &v)
{
    if (const auto *s = std::get_if<QString>(&v))
        return *s;
    if (const auto *i = std::get_if<qint64>(&v))
        return QString::number(*i);
    return std::nullopt;
}
qint64 msOf(const base::SqlValue &v)
{
    if (const auto *i = std::get_if<qint64>(&v))
        return *i;
    if (const auto *d = std::get_if<double>(&v))
        return qint64(*d);
    if (const auto *s = std::get_if<QString>(&v))
        return s->toLongLong();
    return 0;
}
base::SqlValue optionalText(const std::optional<QString> &text)
{
    return text ? base::SqlValue(*text) : base::SqlValue();
}
std::string localTimeText(qint64 ms)
{
    return base::toStd(chatTimeText(QDateTime::fromMSecsSinceEpoch(ms, base::Clock::current().zone())));
}

bool namesRole(const QString &name)
{
    for (auto r : {ChatMessageRole::user, ChatMessageRole::assistant, ChatMessageRole::system})
        if (chatMessageRoleName(r) == name)
            return true;
    return false;
}
bool namesType(const QString &name)
{
    for (int t = int(ChatMessageType::text); t <= int(ChatMessageType::file); ++t)
        if (chatMessageTypeName(ChatMessageType(t)) == name)
            return true;
    return false;
}

// A call's result as the stored function-result text.
QString resultText(const std::optional<base::Json> &result)
{
    if (!result || result->is_null())
        return QStringLiteral("null");
    if (result->is_string())
        return base::fromStd(result->get<std::string>());
    return base::jsonToString(*result);
}

QString cleanTitle(QString answer)
{
    static const QRegularExpression leading(QStringLiteral("^[\\s\"\u201C\u201D\u300C\u300E\u300A]+"));
    static const QRegularExpression trailing(QStringLiteral("[\\s\"\u201C\u201D\u300D\u300F\u300B]+$"));
    answer = answer.trimmed();
    answer.remove(leading);
    answer.remove(trailing);
    return answer;
}

bool isEmptyReply(const ChatMessage &m)
{
    return m.role == ChatMessageRole::assistant && m.type == ChatMessageType::text && m.content.trimmed().isEmpty()
           && !m.functionName && !m.functionResult;
}

void saveLater(ChatServiceImpl *service, std::shared_ptr<ChatSession> session)
{
    [](ChatServiceImpl *s, std::shared_ptr<ChatSession> session) -> QCoro::Task<void> {
        co_await s->saveSessionHistory(std::move(session));
    }(service, std::move(session));
}

} // namespace

ChatService &ChatService::instance()
{
    base::AppContext::checkLookup("ChatService");
    // The tool catalogue and its permission gate come with the first chat service.
    if (!defaultTools())
        ChatFunctions::install();
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    auto &map = services();
    if (!map.contains(spaceId)) {
        base::AppContext::checkCreate("ChatServiceImpl");
        map.insert(spaceId, new ChatServiceImpl(spaceId));
        [[maybe_unused]] static const bool registered = base::registerReset(&ChatService::resetForTesting);
    }
    return *map.value(spaceId);
}

void ChatService::resetForTesting()
{
    qDeleteAll(services());
    services().clear();
}

void ChatServiceImpl::setDefaultToolRunner(std::shared_ptr<ChatToolRunner> tools)
{
    defaultTools() = std::move(tools);
}
void ChatServiceImpl::setDefaultPendingRequests(ChatPendingRequests *pending)
{
    defaultPending() = pending;
}

ChatServiceImpl::ChatServiceImpl(QString spaceId, std::shared_ptr<ChatToolRunner> tools, ChatPendingRequests *pending)
    : _spaceId(std::move(spaceId)), _tools(tools ? std::move(tools) : defaultTools()),
      _pending(pending ? pending : defaultPending()), _configService(AIConfigService::instance(_spaceId))
{
    std::weak_ptr<bool> alive = _alive;
    _configService.addListener([this, alive] {
        if (alive.expired())
            return;
        [](ChatServiceImpl *self, std::weak_ptr<bool> alive) -> QCoro::Task<void> {
            try {
                co_await self->_loadAIConfig();
            } catch (const std::exception &e) {
                if (!alive.expired())
                    AILogger::error(QStringLiteral("AI配置重新加载失败"), base::errorMessage(e));
            }
        }(this, alive);
    });
}

ChatServiceImpl::~ChatServiceImpl()
{
    // A turn still running ends with the service: the exit no longer waits for it.
    for (const std::shared_ptr<Turn> &turn : std::as_const(_turns)) {
        turn->stopped = true;
        turn->abort.abort();
        turn->exitHold.reset();
    }
}

ChatServiceImpl::Turn::Turn() = default;
ChatServiceImpl::Turn::~Turn() = default;

// ---- start and configuration ----

// Every coroutine here checks `alive` after each co_await: a reset or a space
// switch deletes the service under its pending work, which is then dropped.
QCoro::Task<void> ChatServiceImpl::_ensureInitialized()
{
    const std::weak_ptr<bool> alive = _alive;
    const bool startedOnEntry = _started;
    if (!_started) {
        const std::shared_ptr<base::AsyncMutex> lock = _startLock;
        auto guard = co_await lock->scopedLock();
        if (alive.expired())
            co_return;
        if (!_started) {
            try {
                const auto path = co_await SpaceUtil::getDatabasePath(_spaceId);
                if (alive.expired())
                    co_return;
                _databasePath = path;
                _store = &local_store::LocalAIChatService::getInstance(_databasePath);
                co_await loadSessionHistory();
                if (alive.expired())
                    co_return;
                _restoreCurrentSession();
            } catch (const std::exception &e) {
                if (alive.expired())
                    co_return;
                base::printLine(QStringLiteral("Failed to initialize local service: ") + base::errorMessage(e));
            }
            _started = true;
        }
    }
    if (!startedOnEntry)
        co_await _loadAIConfig();
}

void ChatServiceImpl::_restoreCurrentSession()
{
    try {
        const auto id = ConfigServiceImpl::instance().readConfig<QString>(currentSessionKey(_spaceId));
        if (id && _sessions.contains(*id))
            _currentSession = _sessions.value(*id);
    } catch (const std::exception &e) {
        _currentSession.reset();
        AILogger::error(QStringLiteral("恢复上次会话失败"), base::errorMessage(e));
    }
}

QCoro::Task<void> ChatServiceImpl::_loadAIConfig()
{
    AILogger::debug(QStringLiteral("开始加载AI配置"));
    const std::weak_ptr<bool> alive = _alive;
    try {
        const auto config = co_await _configService.getCurrentConfig();
        if (alive.expired())
            co_return;
        if (!config) {
            AILogger::debug(QStringLiteral("没有找到AI配置，等待用户配置"));
            co_return;
        }
        co_await setProvider(*config);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("加载AI配置失败"), base::errorMessage(e), base::currentStackTrace());
    }
}

std::unique_ptr<BaseAIProvider> ChatServiceImpl::_makeProvider(const AIProviderConfig &config) const
{
    switch (config.type) {
    case AIProviderType::openai:
    case AIProviderType::deepseek: return std::make_unique<OpenAIProvider>(_tools);
    case AIProviderType::anthropic: return std::make_unique<AnthropicProvider>(_tools);
    case AIProviderType::ollama: break;
    }
    throw base::Error(QStringLiteral("Ollama 请使用 AIConnectionTester"));
}

QCoro::Task<void> ChatServiceImpl::setProvider(AIProviderConfig config)
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return;
    std::shared_ptr<BaseAIProvider> next = _makeProvider(config);
    co_await next->initialize(config);
    if (alive.expired())
        co_return;
    _provider = std::move(next);
}

std::optional<ChatContext> ChatServiceImpl::currentContext() const
{
    if (!_currentSession)
        return std::nullopt;
    return ContextService::instance().getContextForSession(_currentSession->id);
}

// ---- a turn ----

QCoro::Task<void> ChatServiceImpl::streamMessage(QString text, StepSink sink, TextDeltaSink onTextDelta)
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return;
    if (!_currentSession) {
        auto created = co_await createSession();
        if (alive.expired())
            co_return;
        _currentSession = std::move(created);
    }
    co_await stopStreaming();
    if (alive.expired())
        co_return;

    std::shared_ptr<ChatSession> session = _currentSession;
    if (!session)
        co_return;
    session->addMessage(ChatMessage::user(text));
    if (!sink(StreamChatResponse::text(text)))
        co_return;
    co_await saveSessionHistory(session);
    if (alive.expired())
        co_return;

    // A configuration made since the service started (in 设置 → AI, or the
    // first one of the space) is the current one: the turn uses what the
    // chip shows, not only what was loaded at the start.
    if (!_provider) {
        co_await _loadAIConfig();
        if (alive.expired())
            co_return;
    }
    std::shared_ptr<BaseAIProvider> provider = _provider;
    if (!provider) {
        sink(StreamChatResponse::failure(AIError::create(AIErrorCode::providerNotSet).userMessage()));
        co_return;
    }
    session->updateStreaming(true);
    const auto turn = std::make_shared<Turn>();
    _turns.insert(session->id, turn);
    turn->exitHold = std::make_unique<base::ExitHold>(
        QStringLiteral("AI 助手 reply"),
        [this, alive, weakTurn = std::weak_ptr<Turn>(turn), weakSession = std::weak_ptr<ChatSession>(session)] {
        const std::shared_ptr<Turn> running = weakTurn.lock();
        const std::shared_ptr<ChatSession> of = weakSession.lock();
        if (!alive.expired() && running && of)
            _endTurnForExit(of, running);
        });
    const auto release = qScopeGuard([this, alive, turn, id = session->id] {
        if (!alive.expired() && _turns.value(id) == turn)
            _turns.remove(id);
    });

    const auto context = ContextService::instance().currentContext();
    const QString systemPrompt = context ? context->buildSystemPrompt() : QString();
    std::optional<QString> projectId;
    if (const auto own = currentContext();
        own && own->data.is_object() && own->data.contains("projectUuid") && own->data["projectUuid"].is_string())
        projectId = base::fromStd(own->data["projectUuid"].get<std::string>());
    provider->setSessionInfo(projectId, session->id);

    enum class End { open, closing, errored, cancelled };
    auto end = std::make_shared<End>(End::open);
    auto errorText = std::make_shared<QString>();
    try {
        AILogger::debug(QStringLiteral("开始流式消息"));
        QList<ChatMessage> messages = session->apiMessages();
        // A reply cut at its bound goes back as its head and a line saying so.
        for (ChatMessage &m : messages)
            if (m.role == ChatMessageRole::assistant)
                m.content = agent::replayedReply(m.content);
        const QList<FunctionCallDefinition> functions = provider->supportedFunctions();
        co_await provider->streamChat(
            messages, systemPrompt, functions,
            [=, this](const StreamChatResponse &step) {
            if (*end != End::open || alive.expired())
                return false;
            // A step belongs to the turn that asked for it: once that turn is
            // stopped, the session's streaming flag may be a later turn's, and
            // the stop kept what had streamed.
            if (turn->stopped || !session->isStreaming) {
                *end = End::closing;
                return false;
            }
            // Another chat made current meanwhile ends this turn here, but the
            // step came for this turn's own session and is stored there.
            const bool cut = _currentSession != session;
            aiTraceLine(lcAiSteps(), QStringLiteral("收到流式响应: functionCall=")
                                         + (step.functionCall ? step.functionCall->name : QStringLiteral("null"))
                                         + QStringLiteral(", error=") + step.error.value_or(QStringLiteral("null")));
            if (step.error) {
                keepStreamed(*session, *turn);
                session->updateStreaming(false);
                *end = End::errored;
                *errorText = *step.error;
                return false;
            }
            // The step carries the round's text whole.
            turn->streamed.clear();
            // The end of a turn carries no text of its own: it is no message.
            if (step.isDone && !step.functionCall && step.content.isEmpty()) {
                *end = End::closing;
                return false;
            }
            StreamChatResponse out;
            if (step.functionCall) {
                const FunctionCall &call = *step.functionCall;
                const QString result = resultText(call.result);
                aiTraceLine(lcAiSteps(), QStringLiteral("函数结果: %1 字").arg(result.size()));
                session->addMessage(ChatMessage::makeFunctionResult(call.name, result, call.errorMessage,
                                                                    QString::number(base::Clock::current().nowMs()),
                                                                    call.isError));
                out = StreamChatResponse{step.content, false, call, std::nullopt};
            } else if (turn->replyId && !session->messages.isEmpty()
                       && session->messages.constLast().id == *turn->replyId) {
                // A provider that streams without tools hands its reply a piece
                // at a time: the pieces make one message.
                session->messages.last().content += step.content;
                out = StreamChatResponse::text(step.content);
            } else {
                ChatMessage reply(newChatId(QStringLiteral("msg_")), ChatMessageRole::assistant,
                                  ChatMessageType::text, step.content);
                turn->replyId = reply.id;
                session->addMessage(std::move(reply));
                aiTraceLine(lcAiSteps(), QStringLiteral("【ai 对话内容】：%1 字").arg(step.content.size()));
                out = StreamChatResponse::text(step.content);
            }
            saveLater(this, session);
            if (!sink(out)) {
                *end = End::cancelled;
                return false;
            }
            if (cut || step.isDone || !session->isStreaming) {
                *end = End::closing;
                return false;
            }
            return true;
            },
            turn->abort,
            [turn, onTextDelta](const QString &text) {
            if (turn->stopped)
                return;
            turn->streamed += text;
            if (onTextDelta)
                onTextDelta(text);
        });
    } catch (const std::exception &e) {
        if (alive.expired())
            co_return;
        if (turn->stopped) {
            sink(StreamChatResponse::done());
            co_return;
        }
        // A failed turn is over as well, whether or not its sink still listens.
        if (_turns.value(session->id) == turn) {
            keepStreamed(*session, *turn);
            session->updateStreaming(false);
            saveLater(this, session);
        }
        const AIError error = AIError::fromException(base::errorMessage(e), base::currentStackTrace());
        sink(StreamChatResponse::failure(error.userMessage()));
        co_return;
    }
    if (alive.expired())
        co_return;
    // Nobody follows the turn any more; it still ends, or the session would read
    // as generating for good.
    if (*end == End::cancelled) {
        if (!turn->stopped && _turns.value(session->id) == turn) {
            session->updateStreaming(false);
            co_await saveSessionHistory(session);
        }
        co_return;
    }
    // The stop already cleared and saved the session, which a later turn may own by now.
    if (turn->stopped) {
        sink(StreamChatResponse::done());
        co_return;
    }
    if (*end == End::errored) {
        // Saved before the error is passed on, as every other step is.
        co_await saveSessionHistory(session);
        if (alive.expired())
            co_return;
        sink(StreamChatResponse::failure(*errorText));
        co_return;
    }
    session->updateStreaming(false);
    co_await saveSessionHistory(session);
    if (alive.expired())
        co_return;
    sink(StreamChatResponse::done());
}

QString ChatServiceImpl::streamingText(const QString &sessionId) const
{
    const std::shared_ptr<Turn> turn = _turns.value(sessionId);
    return turn ? turn->streamed : QString();
}

bool ChatServiceImpl::keepStreamed(ChatSession &session, Turn &turn, MessageProcessingStatus mark)
{
    const QString text = std::exchange(turn.streamed, QString());
    if (text.trimmed().isEmpty())
        return false;
    ChatMessage kept(newChatId(QStringLiteral("msg_")), ChatMessageRole::assistant, ChatMessageType::text, text);
    kept.processingStatus = mark;
    session.addMessage(kept);
    return true;
}

QCoro::Task<void> ChatServiceImpl::_endTurnForExit(std::shared_ptr<ChatSession> session, std::shared_ptr<Turn> turn)
{
    if (turn->stopped)
        co_return;
    // Saved, or the service went: either way the exit has nothing more to wait for here.
    const base::PendingWork::Ticket held = turn->exitHold->take();
    turn->stopped = true;
    turn->abort.abort();
    if (_turns.value(session->id) == turn)
        _turns.remove(session->id);
    session->updateStreaming(false);
    _closeTurn(*session, *turn);
    co_await saveSessionHistory(session);
}

void ChatServiceImpl::_closeTurn(ChatSession &session, Turn &turn)
{
    if (!keepStreamed(session, turn, MessageProcessingStatus::interrupted)) {
        // Its text came whole before a call: that reply of the turn says it was cut.
        for (qsizetype i = session.messages.size() - 1; i >= 0; --i) {
            ChatMessage &m = session.messages[i];
            if (m.role == ChatMessageRole::user)
                break;
            if (m.role == ChatMessageRole::assistant && m.type == ChatMessageType::text && !m.content.isEmpty()) {
                m.processingStatus = MessageProcessingStatus::interrupted;
                break;
            }
        }
    }
    // A question the turn waits on closes with it: the call it guards never
    // runs, and no card stays answerable.
    if (_pending)
        _pending->cancelSessionPendingRequests(session.id);
    session.messages.removeIf([](const ChatMessage &m) { return m.type == ChatMessageType::permissionRequest; });
}

QCoro::Task<void> ChatServiceImpl::stopStreaming()
{
    const std::shared_ptr<ChatSession> session = _currentSession;
    const std::optional<QString> id = session ? std::optional<QString>(session->id) : std::nullopt;
    const std::weak_ptr<bool> alive = _alive;
    if (session) {
        session->updateStreaming(false);
        // Ends a request or retry wait under way now, not when it would have ended.
        if (const std::shared_ptr<Turn> turn = _turns.take(session->id)) {
            turn->stopped = true;
            turn->abort.abort();
            _closeTurn(*session, *turn);
        }
        co_await saveSessionHistory(session);
        if (alive.expired())
            co_return;
    }
    if (id && _pending)
        _pending->cancelSessionPendingRequests(*id);
}

QCoro::Task<void> ChatServiceImpl::generateTitle(std::shared_ptr<ChatSession> session)
{
    const std::weak_ptr<bool> alive = _alive;
    try {
        std::shared_ptr<BaseAIProvider> provider = _provider;
        if (!session || session->title != kDefaultTitle || !provider)
            co_return;
        const auto hasRole = [&](ChatMessageRole role) {
            return std::any_of(session->messages.begin(), session->messages.end(),
                               [role](const ChatMessage &m) { return m.role == role; });
        };
        if (!hasRole(ChatMessageRole::user) || !hasRole(ChatMessageRole::assistant))
            co_return;
        QStringList lines;
        for (const ChatMessage &m : session->messages) {
            if (lines.size() == 4)
                break;
            if (m.role != ChatMessageRole::user && m.role != ChatMessageRole::assistant)
                continue;
            const QString content = m.content.size() > 200 ? m.content.left(200) + QStringLiteral("...") : m.content;
            lines.append((m.role == ChatMessageRole::user ? QStringLiteral("用户") : QStringLiteral("助手"))
                         + QStringLiteral(": ") + content);
        }
        const QString prompt =
            QStringLiteral(
                "请根据以下对话内容，生成一个简短的标题（不超过20个字），只返回标题文本，不要加引号或其他格式：\n\n")
            + lines.join(u'\n');
        const auto answer = co_await provider->simpleChat(
            prompt, QStringLiteral("你是一个标题生成器。根据用户提供的对话内容，生成一个简短、准确的中文标题。"));
        if (alive.expired())
            co_return;
        if (!answer || answer->trimmed().isEmpty())
            co_return;
        const QString title = cleanTitle(*answer);
        if (title.isEmpty() || title.size() > 50)
            co_return;
        session->updateTitle(title);
        co_await saveSessionHistory(session);
        AILogger::debug(QStringLiteral("AI生成标题成功"));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("AI生成标题失败"), base::errorMessage(e), base::currentStackTrace());
    }
}

// ---- sessions ----

QCoro::Task<QList<std::shared_ptr<ChatSession>>> ChatServiceImpl::getSessions()
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return QList<std::shared_ptr<ChatSession>>{};
    QList<std::shared_ptr<ChatSession>> list = _sessions.values();
    std::stable_sort(list.begin(), list.end(),
                     [](const auto &a, const auto &b) { return a->updatedAt > b->updatedAt; });
    co_return list;
}

QCoro::Task<std::shared_ptr<ChatSession>> ChatServiceImpl::getSession(QString sessionId)
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return std::shared_ptr<ChatSession>();
    co_return _sessions.value(sessionId);
}

std::shared_ptr<ChatSession> ChatServiceImpl::getSessionSync(const QString &sessionId) const
{
    return _sessions.value(sessionId);
}

// Null when the service went before the session was made.
QCoro::Task<std::shared_ptr<ChatSession>> ChatServiceImpl::createSession()
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return std::shared_ptr<ChatSession>();
    auto session = std::make_shared<ChatSession>(ChatSession::create(_spaceId));
    _sessions.insert(session->id, session);
    co_await saveSessionHistory(session);
    if (alive.expired())
        co_return std::shared_ptr<ChatSession>();
    co_await DataChangeNotifier::instance().notifyChatSession(DataChangeType::create, session->id, session->toJson());
    co_return session;
}

QCoro::Task<void> ChatServiceImpl::setCurrentSession(QString sessionId)
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return;
    const std::shared_ptr<ChatSession> session = _sessions.value(sessionId);
    if (!session)
        co_return;
    _currentSession = session;
    ContextService::instance().setCurrentSessionId(sessionId);
    if (const auto context = session->context())
        ContextService::instance().setContextForSession(sessionId, *context);
    try {
        ConfigServiceImpl::instance().writeConfig(currentSessionKey(_spaceId), QVariant(sessionId));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("保存当前会话ID失败"), base::errorMessage(e));
    }
}

base::RowMap ChatServiceImpl::sessionRow(const ChatSession &session)
{
    return base::RowMap{{QStringLiteral("uuid"), session.id},
                        {QStringLiteral("title"), session.title},
                        {QStringLiteral("model"), QStringLiteral("mock")},
                        {QStringLiteral("createdOn"), qint64(session.createdAt.toMSecsSinceEpoch())},
                        {QStringLiteral("modifiedOn"), qint64(session.updatedAt.toMSecsSinceEpoch())},
                        {QStringLiteral("deleted"), qint64(0)}};
}

base::RowMap ChatServiceImpl::messageRow(const ChatMessage &m, const QString &sessionId)
{
    // Every save writes every row again: one line per stored tool row and save.
    if (m.functionName && lcAiSteps().isDebugEnabled())
        base::printLine(QStringLiteral("保存函数消息: ") + *m.functionName
                        + QStringLiteral(", 结果: %1 字").arg(m.functionResult.value_or(QString()).size()));
    // The rows have no status column: a reply's end (已打断) rides in its metadata.
    std::optional<base::Json> metadata = m.metadata;
    if (m.processingStatus != MessageProcessingStatus::none) {
        if (!metadata || !metadata->is_object())
            metadata = base::Json::object();
        (*metadata)[kStatusKey] = base::toStd(messageProcessingStatusName(m.processingStatus));
    }
    return base::RowMap{
        {QStringLiteral("uuid"), m.id},
        {QStringLiteral("sessionUuid"), sessionId},
        {QStringLiteral("role"), chatMessageRoleName(m.role)},
        {QStringLiteral("type"), chatMessageTypeName(m.type)},
        {QStringLiteral("content"), m.content},
        {QStringLiteral("functionName"), optionalText(m.functionName)},
        {QStringLiteral("functionArguments"), optionalText(m.functionArguments)},
        {QStringLiteral("functionResult"), optionalText(m.functionResult)},
        {QStringLiteral("metadata"), metadata ? base::SqlValue(base::jsonToString(*metadata)) : base::SqlValue()},
        {QStringLiteral("createdOn"), qint64(m.createdAt.toMSecsSinceEpoch())},
        {QStringLiteral("deleted"), qint64(0)}};
}

ChatSession ChatServiceImpl::sessionFromRow(const base::RowMap &row) const
{
    const auto title = textOf(row.value(QStringLiteral("title")));
    return ChatSession::fromJson(
        base::Json{{"id", base::toStd(textOf(row.value(QStringLiteral("uuid"))).value_or(QString()))},
                   {"title", base::toStd(title.value_or(kDefaultTitle))},
                   {"messages", base::Json::array()},
                   {"createdAt", localTimeText(msOf(row.value(QStringLiteral("createdOn"))))},
                   {"updatedAt", localTimeText(msOf(row.value(QStringLiteral("modifiedOn"))))},
                   {"spaceId", base::toStd(_spaceId)},
                   {"isArchived", false},
                   {"metadata", base::Json::object()}});
}

ChatMessage ChatServiceImpl::messageFromRow(const base::RowMap &row)
{
    const auto text = [&](const char *key) { return textOf(row.value(QString::fromLatin1(key))); };
    const auto orNull = [&](const char *key) {
        const auto v = text(key);
        return v ? base::Json(base::toStd(*v)) : base::Json();
    };
    const QString role = text("role").value_or(QString());
    const QString type = text("type").value_or(QString());
    base::Json metadata;
    if (const auto raw = text("metadata"); raw && !raw->isEmpty()) {
        try {
            base::Json decoded = base::parseJson(raw->toUtf8());
            if (decoded.is_object())
                metadata = std::move(decoded);
        } catch (const std::exception &) {
        }
    }
    base::Json status = "none";
    if (metadata.is_object() && metadata.contains(kStatusKey)) {
        status = metadata[kStatusKey];
        metadata.erase(kStatusKey);
        if (metadata.empty())
            metadata = base::Json();
    }
    if (const auto name = text("functionName"); name && lcAiSteps().isDebugEnabled())
        base::printLine(QStringLiteral("读取函数消息: ") + *name
                        + QStringLiteral(", 结果: %1 字").arg(text("functionResult").value_or(QString()).size()));
    return ChatMessage::fromJson(base::Json{{"id", base::toStd(text("uuid").value_or(QString()))},
                                            {"role", base::toStd(namesRole(role) ? role : QStringLiteral("user"))},
                                            {"type", base::toStd(namesType(type) ? type : QStringLiteral("text"))},
                                            {"content", base::toStd(text("content").value_or(QString()))},
                                            {"functionName", orNull("functionName")},
                                            {"functionArguments", orNull("functionArguments")},
                                            {"functionResult", orNull("functionResult")},
                                            {"metadata", metadata},
                                            {"createdAt", localTimeText(msOf(row.value(QStringLiteral("createdOn"))))},
                                            {"isStreaming", false},
                                            {"processingStatus", status},
                                            {"streamingContent", ""}});
}

QCoro::Task<void> ChatServiceImpl::saveSessionHistory(std::shared_ptr<ChatSession> session)
{
    if (!_store || !session || _deletedSessionIds.contains(session->id))
        co_return;
    const QString id = session->id;
    const qsizetype count = session->messages.size();
    const std::weak_ptr<bool> alive = _alive;
    try {
        base::RowMap row = sessionRow(*session);
        QList<base::RowMap> rows;
        for (const ChatMessage &m : session->messages)
            if (m.type != ChatMessageType::permissionRequest)
                rows.append(messageRow(m, id));
        // Saves land in the order they were started, each whole: the rows are
        // taken now, the store is written once the saves before are done.
        const std::shared_ptr<base::AsyncMutex> lock = _saveLock;
        const auto guard = co_await lock->scopedLock();
        if (alive.expired() || !_store || _deletedSessionIds.contains(id))
            co_return;
        // The store goes with the service in a reset.
        local_store::LocalAIChatService *store = _store;
        const bool exists = (co_await store->getSession(id)).has_value();
        if (alive.expired())
            co_return;
        if (exists)
            co_await store->updateSession(std::move(row));
        else
            co_await store->createSession(std::move(row));
        if (alive.expired())
            co_return;
        // The rewrite goes to the store's queue whole: a service that goes while
        // it runs (a quit, a reset) cannot leave the rows marked deleted and
        // never written back.
        QCoro::Task<void> cleared = store->deleteMessages(id);
        std::optional<QCoro::Task<void>> written;
        if (!rows.isEmpty())
            written.emplace(store->addMessages(std::move(rows)));
        co_await std::move(cleared);
        if (written)
            co_await std::move(*written);
    } catch (const std::exception &e) {
        if (alive.expired())
            co_return;
        AILogger::error(QStringLiteral("保存会话失败"), base::errorMessage(e), base::currentStackTrace(),
                        base::Json{{"sessionId", base::toStd(id)}, {"messageCount", count}});
    }
}

QCoro::Task<QList<std::shared_ptr<ChatSession>>> ChatServiceImpl::loadSessionHistory()
{
    QList<std::shared_ptr<ChatSession>> result;
    if (!_store)
        co_return result;
    local_store::LocalAIChatService *store = _store;
    const std::weak_ptr<bool> alive = _alive;
    QList<base::RowMap> rows;
    try {
        rows = co_await store->getSessions();
    } catch (const std::exception &e) {
        if (!alive.expired())
            AILogger::error(QStringLiteral("加载会话历史失败"), base::errorMessage(e));
        co_return QList<std::shared_ptr<ChatSession>>{};
    }
    for (const base::RowMap &row : rows) {
        if (alive.expired())
            co_return QList<std::shared_ptr<ChatSession>>{};
        const auto uuid = textOf(row.value(QStringLiteral("uuid")));
        try {
            auto session = std::make_shared<ChatSession>(sessionFromRow(row));
            _sessions.insert(session->id, session);
            result.append(session);
            if (const auto context = session->context())
                ContextService::instance().setContextForSession(session->id, *context);
            const QList<base::RowMap> messages = co_await store->getMessages(session->id);
            for (const base::RowMap &m : messages) {
                ChatMessage message = messageFromRow(m);
                // Earlier builds stored the end of each reply as a reply of no
                // text; the next save leaves it out.
                if (isEmptyReply(message))
                    continue;
                session->messages.append(std::move(message));
            }
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("加载会话失败"), base::errorMessage(e), base::currentStackTrace(),
                            base::Json{{"sessionId", uuid ? base::Json(base::toStd(*uuid)) : base::Json()}});
        }
    }
    co_return result;
}

QCoro::Task<void> ChatServiceImpl::deleteSessionHistory(QString sessionId)
{
    if (!_store)
        co_return;
    const std::weak_ptr<bool> alive = _alive;
    // After the saves started before it, or one of them would write the
    // session back.
    const std::shared_ptr<base::AsyncMutex> lock = _saveLock;
    const auto guard = co_await lock->scopedLock();
    if (alive.expired() || !_store)
        co_return;
    try {
        co_await _store->deleteSession(sessionId);
    } catch (const std::exception &) {
        // A store closed by a reset under the delete: nothing is left to tell.
        if (!alive.expired())
            throw;
    }
}

QCoro::Task<void> ChatServiceImpl::deleteSession(QString sessionId)
{
    const std::weak_ptr<bool> alive = _alive;
    co_await _ensureInitialized();
    if (alive.expired())
        co_return;
    _sessions.remove(sessionId);
    _deletedSessionIds.insert(sessionId);
    co_await deleteSessionHistory(sessionId);
    if (alive.expired())
        co_return;
    try {
        ConfigServiceImpl::instance().writeConfig(QStringLiteral("chat_session_project_") + _spaceId + u'_' + sessionId,
                                                  QVariant());
        AILogger::debug(QStringLiteral("清除会话项目配置成功"));
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("清除会话项目配置失败"), base::errorMessage(e));
    }
    ContextService::instance().clearContextForSession(sessionId);
    if (_currentSession && _currentSession->id == sessionId)
        _currentSession.reset();
    co_await DataChangeNotifier::instance().notifyChatSession(DataChangeType::delete_, sessionId,
                                                              base::Json{{"sessionId", base::toStd(sessionId)}});
}

} // namespace tavrio
