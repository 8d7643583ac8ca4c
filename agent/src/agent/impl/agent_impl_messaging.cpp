#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/processor/turn_kind.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/question_view.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/message_store.h"

#include "base/async_mutex.h"

#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace agent {
namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

[[noreturn]] void agentGone()
{
    throw StateError(QStringLiteral("Agent disposed"));
}

void sortByCreation(QList<AgentMessage> &messages, bool newestFirst)
{
    std::stable_sort(messages.begin(), messages.end(), [newestFirst](const AgentMessage &a, const AgentMessage &b) {
        return newestFirst ? b.createdAt < a.createdAt : a.createdAt < b.createdAt;
    });
}

} // namespace

QList<AgentMessage> AgentImpl::_toAgentMessages(const QList<ChatMessage> &messages)
{
    QList<AgentMessage> result;
    result.reserve(messages.size());
    for (const ChatMessage &message : messages)
        result << AgentMessage::fromMap(message.toJson());
    return result;
}

QCoro::Task<QString> AgentImpl::sendMessage(MessageInput input)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    if (const std::shared_ptr<Completer<Done>> warmup = _warmupCompleter)
        co_await warmup->future();
    if (!self)
        agentGone();
    auto guard = co_await lock->scopedLock();
    if (!self)
        agentGone();

    base::Json data = input.toMap();
    const QString messageId = input.id && !input.id->isEmpty() ? *input.id : newId();
    data["id"] = base::toStd(messageId);
    data["role"] = "user";
    if (!data.contains("type"))
        data["type"] = "text";
    data["createdAt"] = base::toStd(base::DateTime::now().toIso8601());

    if (input.type == QStringLiteral("file")) {
        const base::Json metadata = input.metadata && input.metadata->is_object() ? *input.metadata
                                                                                  : base::Json::object();
        ChatMessage::FileFacts facts;
        facts.fileName = map_read::optText(metadata, "fileName").value_or(input.content);
        facts.fileSize = map_read::optInt(metadata, "fileSize").value_or(0);
        facts.fileId = map_read::optText(metadata, "fileId").value_or(messageId);
        facts.fileHash =
            map_read::optText(metadata, "sha256").value_or(map_read::optText(metadata, "fileHash").value_or(QString()));
        facts.filePath = map_read::optText(metadata, "filePath").value_or(QString());
        facts.fromDeviceId = map_read::optText(metadata, "fromDeviceId");
        facts.mimeType = map_read::optText(metadata, "mimeType");
        facts.deviceId = _deviceId;
        const ChatMessage file = ChatMessage::file(messageId, _employeeId, MessageRole::user, facts);
        adapter->sessionMemory().addMessage(_employeeId, _deviceId, file);
        co_await adapter->sessionMemory().waitForPendingWrites();
        if (!self)
            agentGone();
        base::Json extra{{"role", "user"}, {"type", "file"}};
        extra["content"] = file.content ? base::Json(base::toStd(*file.content)) : base::Json();
        extra["metadata"] = file.metadata ? *file.metadata : base::Json::object();
        _broadcastMessageStatusChange(extra, messageId, AgentMessageStatus::completed);
        co_return messageId;
    }

    ChatMessage user = ChatMessage::user(messageId, _employeeId, input.content);
    user.deviceId = _deviceId;
    adapter->sessionMemory().addMessage(_employeeId, _deviceId, user);
    if (_processor)
        co_await _processor->submitMessage(messageId, data);
    co_return messageId;
}

QCoro::Task<void> AgentImpl::interrupt()
{
    QPointer<AgentImpl> self(this);
    if (_processor) {
        // The stop cancels the turn before it first waits; the questions the
        // turn waits on close then, so it ends now, not at the stop's bound,
        // and no card stays answerable for a turn that is over.
        QCoro::Task<void> stopping = _processor->interruptCurrentTask();
        _closePendingQuestions();
        co_await std::move(stopping);
    }
    if (!self)
        co_return;
    _callingToolIds.clear();
    // The processor may already run the next queued message: its status, not a blanket idle, is the truth.
    _syncProcessorStatus(_processor ? _processor->status() : AgentStatus::idle);
}

QCoro::Task<void> AgentImpl::revokeMessage(QString messageId)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    if (_processor && _processor->currentMessageId() == messageId) {
        _log.info(QStringLiteral("正在处理的消息被删除，打断处理: ") + messageId);
        co_await _processor->interruptCurrentTask();
    } else if (_processor) {
        co_await _processor->revokeMessage(messageId);
    }
    co_await adapter->deleteMessage(messageId);
}

QCoro::Task<void> AgentImpl::removeMessageFromMemory(QString messageId)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    _adapter->removeMessageFromMemory(messageId);
}

QCoro::Task<void> AgentImpl::clearCurrentSession()
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    {
        auto guard = co_await lock->scopedLock();
        if (!self)
            co_return;
        if (_processor && _processor->currentMessageId()) {
            _log.info(QStringLiteral("清空会话，打断正在处理的消息"));
            adapter->discardRunningReply();
            co_await _processor->interruptCurrentTask();
            if (!self)
                co_return;
        }
        co_await adapter->clearCurrentSession();
        if (!self)
            co_return;
        _denyPendingPermissions();
        _failPendingConfirms(QStringLiteral("Session cleared"));
        _permissionManager->clearSessionGrants();
    }
    _emitEvent(AgentEventType::sessionCleared, base::Json{{"employeeId", base::toStd(_employeeId)}});
}

QCoro::Task<std::optional<QString>> AgentImpl::injectReminderMessage(QString text, QString taskId, QString taskName)
{
    if (_status == AgentStatus::disposed)
        co_return std::nullopt;
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    const QString messageId = newId();
    const base::DateTime now = base::DateTime::now();
    co_await adapter->injectAssistantMessage(messageId, text);
    if (!self)
        co_return messageId;
    base::Json extra = base::Json::object();
    extra["role"] = "assistant";
    extra["content"] = base::toStd(text);
    extra["createdAt"] = base::toStd(now.toIso8601());
    extra["metadata"] = base::Json{
        {"trigger", "scheduled_reminder"}, {"taskName", base::toStd(taskName)}, {"taskId", base::toStd(taskId)}};
    _broadcastMessageStatusChange(extra, messageId, AgentMessageStatus::completed);
    _emitStateSnapshot();
    co_return messageId;
}

QCoro::Task<std::optional<QString>> AgentImpl::triggerSystemTask(QString prompt, QString taskName)
{
    if (_status == AgentStatus::disposed)
        co_return std::nullopt;
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    const QString systemMessageId = newId();
    _adapter->injectSystemMessage(systemMessageId,
                                  QStringLiteral("【定时任务：") + taskName + QStringLiteral("】\n") + prompt);
    const QString queuedId = newId();
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return queuedId;
    base::Json data = base::Json::object();
    data["id"] = base::toStd(queuedId);
    data["role"] = "system";
    data["type"] = "text";
    data["content"] = base::toStd(prompt);
    data["createdAt"] = base::toStd(base::DateTime::now().toIso8601());
    data["metadata"] = base::Json{{"trigger", base::toStd(*turnTrigger(TurnKind::scheduledTask))},
                                  {"scheduledSystemMessageId", base::toStd(systemMessageId)}};
    if (_processor)
        co_await _processor->submitMessage(queuedId, data);
    co_return queuedId;
}

QCoro::Task<QList<AgentMessage>> AgentImpl::getSessionMessages()
{
    const std::shared_ptr<LlmChatAdapter> adapter = _adapter;
    const QList<ChatMessage> messages = co_await adapter->getSessionMessages(_employeeId);
    co_return _toAgentMessages(messages);
}

QCoro::Task<QList<AgentMessage>> AgentImpl::getSessionMessagesPaged(int offset, int pageSize)
{
    QList<AgentMessage> all = co_await getSessionMessages();
    if (all.isEmpty())
        co_return all;
    if (offset < 0 || pageSize < 0)
        throw std::out_of_range("offset and pageSize must not be negative");
    sortByCreation(all, /*newestFirst=*/true);
    QList<AgentMessage> page = all.mid(std::min<qsizetype>(offset, all.size()), pageSize);
    sortByCreation(page, /*newestFirst=*/false);
    co_return page;
}

QCoro::Task<QList<AgentMessage>> AgentImpl::getSessionMessagesByUserCount(int userMessageLimit)
{
    QList<AgentMessage> all = co_await getSessionMessages();
    if (all.isEmpty())
        co_return all;
    const int limit = std::max(1, userMessageLimit);
    sortByCreation(all, /*newestFirst=*/true);
    QList<AgentMessage> result;
    int users = 0;
    for (const AgentMessage &message : all) {
        result << message;
        if (message.role == QStringLiteral("user") && ++users >= limit)
            break;
    }
    sortByCreation(result, /*newestFirst=*/false);
    co_return result;
}

QCoro::Task<TokenUsageRecord> AgentImpl::getTokenUsageFromStore(QString employeeId)
{
    const QString deviceId = _deviceId;
    MessageStore store(DatabaseManager::getInstance(deviceId));
    const QList<ChatMessage> messages = co_await store.getMessages(deviceId, employeeId);
    TokenUsageRecord record;
    for (const ChatMessage &message : messages) {
        record.promptTokens += message.inputTokens.value_or(0);
        record.completionTokens += message.outputTokens.value_or(0);
    }
    record.totalTokens = record.promptTokens + record.completionTokens;
    co_return record;
}

QCoro::Task<QString> AgentImpl::onConfirmRequest(AgentConfirmRequest request)
{
    QPointer<AgentImpl> self(this);
    auto pending = std::make_shared<PendingConfirm>(PendingConfirm{request, {}});
    _pendingConfirms.append(pending);
    if (_processor)
        _processor->setPermissionBlocked(request.requestId);
    _emitEvent(AgentEventType::confirmRequest, confirmView(request).toMap());
    std::exception_ptr failure;
    QString answer;
    try {
        answer = co_await pending->answer.future();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _pendingConfirms.removeOne(pending);
        if (_processor)
            _processor->setPermissionBlocked(std::nullopt);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return answer;
}

std::optional<AgentConfirmRequest> AgentImpl::getPendingConfirmRequest() const
{
    if (_pendingConfirms.isEmpty())
        return std::nullopt;
    return confirmView(_pendingConfirms.first()->request);
}

QCoro::Task<void> AgentImpl::respondToConfirm(QString requestId, QString selectedOption)
{
    for (const std::shared_ptr<PendingConfirm> &pending : _pendingConfirms) {
        if (pending->request.requestId != requestId || pending->answer.isCompleted())
            continue;
        pending->answer.complete(selectedOption);
        _emitEvent(AgentEventType::confirmResponse,
                   base::Json{{"requestId", base::toStd(requestId)}, {"selectedOption", base::toStd(selectedOption)}});
        co_return;
    }
    _log.warn(QStringLiteral("respondToConfirm: 未找到待处理的确认请求: ") + requestId);
}

void AgentImpl::_failPendingConfirms(const QString &error)
{
    const auto pending = std::exchange(_pendingConfirms, {});
    for (const std::shared_ptr<PendingConfirm> &entry : pending)
        entry->answer.completeError(std::make_exception_ptr(StateError(error)));
}

} // namespace agent
