#include "agent/src/agent/adapter/llm_chat_adapter.h"

#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include "base/date_time.h"

namespace agent {
namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("LlmChatAdapter"));
    return logger;
}

} // namespace

QCoro::Task<void> LlmChatAdapter::initSession(QString employeeUuid)
{
    _currentEmployeeUuid = employeeUuid;
    _sessionMemory.getOrCreateSession(employeeUuid);
    co_await _sessionMemory.loadFromDb(employeeUuid);
}

QCoro::Task<void> LlmChatAdapter::settleUnfinishedTurns()
{
    if (!_currentEmployeeUuid || _isStreaming)
        co_return;
    SessionHistory *history = _sessionMemory.session(*_currentEmployeeUuid);
    if (!history)
        co_return;
    const QList<ChatMessage> messages = history->allMessages();

    // Calls of the last assistant message that no result after it answers yet.
    // Only those: a result group placed anywhere else would break the order
    // the model is sent, and a call answered already is not answered again.
    qsizetype caller = messages.size() - 1;
    QSet<QString> answered;
    for (; caller >= 0 && messages[caller].role == MessageRole::tool; --caller) {
        const ChatMessage &m = messages[caller];
        for (const ToolResult &r : m.toolResults.value_or(QList<ToolResult>()))
            answered.insert(r.toolCallId);
        if (m.toolCallId)
            answered.insert(*m.toolCallId);
    }
    QList<ToolResult> cancelled;
    if (caller >= 0 && messages[caller].role == MessageRole::assistant && messages[caller].toolCalls)
        for (const ToolCall &call : *messages[caller].toolCalls)
            if (!answered.contains(call.id))
                cancelled << ToolResult::cancelled(call.id, call.name);

    // The questions of a last turn that was cut off (a question with nothing
    // after it, or calls left unanswered): a run killed mid-turn may have
    // stored them before any status was, so they read as none.
    qsizetype lastQuestion = -1;
    qsizetype firstQuestion = 0;
    const bool cut = !cancelled.isEmpty() || (!messages.isEmpty() && messages.last().role == MessageRole::user);
    if (cut) {
        for (lastQuestion = messages.size() - 1; lastQuestion >= 0; --lastQuestion)
            if (messages[lastQuestion].role == MessageRole::user)
                break;
        for (firstQuestion = lastQuestion; firstQuestion > 0; --firstQuestion)
            if (messages[firstQuestion - 1].role != MessageRole::user)
                break;
    }

    for (qsizetype i = 0; i < messages.size(); ++i) {
        const ChatMessage &m = messages[i];
        // A scheduled task's record is the question of its turn.
        if (m.role != MessageRole::user && !m.isScheduledTaskRecord())
            continue;
        const bool running = m.status == MessageStatus::queued || m.status == MessageStatus::processing
                             || m.status == MessageStatus::retrying;
        const bool bare = m.role == MessageRole::user && m.status == MessageStatus::none && i >= firstQuestion
                          && i <= lastQuestion;
        if (!running && !bare)
            continue;
        _storeInterrupted(*history, m);
    }
    persistToolResults(cancelled);
    co_await _sessionMemory.waitForPendingWrites();
}

void LlmChatAdapter::markQuestionInterrupted(const QString &messageId)
{
    settleQuestion(messageId, MessageStatus::interrupted);
}

void LlmChatAdapter::settleQuestion(const QString &questionId, MessageStatus status)
{
    SessionHistory *history = _currentEmployeeUuid ? _sessionMemory.session(*_currentEmployeeUuid) : nullptr;
    if (!history)
        return;
    for (const ChatMessage &m : history->allMessages())
        if (m.id == questionId && (m.role == MessageRole::user || m.isScheduledTaskRecord())) {
            if (m.status != status)
                _storeSettled(*history, m, status);
            return;
        }
}

void LlmChatAdapter::_storeInterrupted(SessionHistory &history, const ChatMessage &question)
{
    _storeSettled(history, question, MessageStatus::interrupted);
}

void LlmChatAdapter::_storeSettled(SessionHistory &history, const ChatMessage &question, MessageStatus status)
{
    ChatMessage settled = question;
    settled.status = status;
    // A scheduled task's record says how its run went in its metadata too.
    if (settled.isScheduledTaskRecord())
        (*settled.metadata)["status"] = base::toStd(messageStatusName(status));
    settled.updatedAt = base::DateTime::now();
    settled.seq = 0; // a status change moves the row behind every earlier change, for the other devices
    history.removeMessage(question.id);
    _sessionMemory.addMessage(*_currentEmployeeUuid, _deviceId.value_or(QString()), settled);
}

QCoro::Task<QList<ChatMessage>> LlmChatAdapter::getSessionMessages(QString employeeUuid)
{
    const SessionHistory *history = _sessionMemory.session(employeeUuid);
    co_return history ? history->allMessages() : QList<ChatMessage>();
}

bool LlmChatAdapter::removeMessageFromMemory(const QString &messageId)
{
    if (!_currentEmployeeUuid) {
        log().warn(QStringLiteral("removeMessageFromMemory: currentEmployeeUuid is null"));
        return false;
    }
    SessionHistory *history = _sessionMemory.session(*_currentEmployeeUuid);
    if (!history) {
        log().warn(QStringLiteral("removeMessageFromMemory: session not found"));
        return false;
    }
    return history->removeMessage(messageId);
}

QCoro::Task<void> LlmChatAdapter::deleteMessage(QString messageId)
{
    if (removeMessageFromMemory(messageId))
        co_await _sessionMemory.softDeleteMessage(messageId);
}

QCoro::Task<void> LlmChatAdapter::clearCurrentSession()
{
    if (!_currentEmployeeUuid)
        co_return;
    const QString employee = *_currentEmployeeUuid;
    // A reply stopped just before (the clear stops the turn first) is written
    // by now or never, so the delete below takes it too.
    discardRunningReply();
    co_await _sessionMemory.waitForPendingWrites();
    const qint64 maxSeq = co_await _sessionMemory.getMaxSeq(employee);
    co_await _sessionMemory.clearSessionFromDb(employee);
    if (onSessionCleared)
        co_await onSessionCleared(employee, maxSeq);
}

QCoro::Task<void> LlmChatAdapter::injectAssistantMessage(QString messageId, QString content)
{
    if (!_currentEmployeeUuid)
        throw StateError(QStringLiteral("未初始化会话，请先调用 initSession()"));
    const ChatMessage message = ChatMessage::assistant(messageId, *_currentEmployeeUuid, content, std::nullopt,
                                                       std::nullopt, base::DateTime::now(),
                                                       base::Json{{"status", "completed"}});
    _sessionMemory.addMessage(*_currentEmployeeUuid, QStringLiteral("system"), message);
    co_await _sessionMemory.waitForPendingWrites();
}

void LlmChatAdapter::injectSystemMessage(const QString &messageId, const QString &content)
{
    if (!_currentEmployeeUuid)
        throw StateError(QStringLiteral("未初始化会话，请先调用 initSession()"));
    ChatMessage message = ChatMessage::system(messageId, *_currentEmployeeUuid, content, base::DateTime::now());
    // The question of the task's turn: it reads how the run goes, from
    // waiting in the queue to how it ended.
    message.status = MessageStatus::queued;
    message.metadata = base::Json{{"status", "queued"},
                                  {"trigger", base::toStd(*turnTrigger(TurnKind::scheduledTask))}};
    _sessionMemory.addMessage(*_currentEmployeeUuid, QStringLiteral("default"), message);
}

QCoro::Task<QString> LlmChatAdapter::invokeOnce(QString prompt)
{
    if (!_chatCapability)
        throw StateError(QStringLiteral("未配置 LLM Provider"));
    const std::shared_ptr<LlmChatClient> capability = _chatCapability;
    const RetryConfig policy = _providerConfig ? _providerConfig->effectiveRetry() : RetryConfig::defaults();
    // Asked inside a turn (a skill's tool), the call ends with that turn: a
    // stop or a cancel aborts it, and no further attempt starts.
    const AbortHandle abort = _cancelToken.value_or(AbortHandle());
    // One plain request: the answer is read whole, nothing of it is shown as it comes.
    auto operation = [capability, prompt, abort]() -> QCoro::Task<QString> {
        const LlmResponse response = co_await capability->chat({LlmMessage::user(prompt)}, abort);
        co_return response.text;
    };
    const RetryUtil::ShouldRetry shouldRetry = [abort](std::exception_ptr error) {
        return !abort.isAborted() && RetryUtil::isRetryableError(error);
    };
    try {
        co_return co_await RetryUtil::executeWithRetry<QString>(operation, policy, shouldRetry, {}, _waits());
    } catch (const AggregateException &aggregate) {
        // A stop of the turn it runs in is the person's, no failure.
        if (abort.isAborted())
            log().info(QStringLiteral("invokeOnce 已停止"));
        else
            log().error(QStringLiteral("invokeOnce 在 %1 次尝试后全部失败").arg(aggregate.errors().size()));
        co_return QString();
    }
}

} // namespace agent
