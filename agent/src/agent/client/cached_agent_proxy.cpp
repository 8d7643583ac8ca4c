/*
 * Serves one employee's chat from the message store while passing the user's actions on to an
 * AgentProxy. getMessages keeps the converted rows in memory, goes back to the store when its
 * session revision has moved, and then blends in messages held locally. Changes are announced
 * through _notifyMessagesChanged, whose timer leads to a fresh read and onMessagesChanged. Agent
 * events are heard once initialize() has run and until dispose(). The object can be destroyed
 * while a coroutine is suspended, so the coroutines watch it through a QPointer and hold their own
 * reference to the proxy they call.
 */
#include "agent/src/agent/client/cached_agent_proxy.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/service/message_store_service.h"

#include <QSet>
#include <QUuid>

#include "base/error.h"
#include "base/exit_hold.h"
#include "base/pending_work.h"

#include <algorithm>

namespace agent {

using base::Json;

QString cacheStateName(CacheState state)
{
    switch (state) {
    case CacheState::loading: return QStringLiteral("loading");
    case CacheState::idle: return QStringLiteral("idle");
    case CacheState::syncing: return QStringLiteral("syncing");
    case CacheState::error: return QStringLiteral("error");
    }
    // Reached just by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new state lacks a name.
    return {};
}

namespace {

// For tasks that nobody awaits: a failure would otherwise be lost, so it is logged and ends here.
// Task, logger and text are taken by value, which lets the work finish after the proxy that
// started it is gone.
QCoro::Task<void> runLogged(QCoro::Task<void> task, Logger log, QString what)
{
    // Held to the last step: between two database jobs of one write nothing
    // else shows it is still running, and whoever tears the stores down
    // (the exit, a test) must wait for it.
    const base::PendingWork::Ticket pending = base::PendingWork::begin(what);
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        log.debug(what + QStringLiteral(": ") + base::errorMessage(e));
    }
}

// A metadata flag is a bool, or an integer where non-zero is true.
bool flagOf(const Json &metadata, const char *key)
{
    // Both forms occur because _chatMessageToAgentMessage writes deleted as 1 and isRead as true.
    // A missing key or another type, such as the string "1", counts as false.
    const auto it = metadata.find(key);
    if (it == metadata.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer())
        return it->get<qint64>() != 0;
    return false;
}

// The order a whole read of the store lists a session in: time, sequence, id.
bool storedBefore(const AgentMessage &a, const AgentMessage &b)
{
    // A message without a sequence number counts as 0. Of two messages from the same microsecond,
    // one without a number therefore stands before one numbered 7.
    const auto seq = [](const AgentMessage &m) -> qint64 {
        if (!m.metadata || !m.metadata->is_object())
            return 0;
        const auto it = m.metadata->find("seq");
        return it != m.metadata->end() && it->is_number_integer() ? it->get<qint64>() : 0;
    };
    if (a.createdAt.micros() != b.createdAt.micros())
        return a.createdAt.micros() < b.createdAt.micros();
    if (const qint64 x = seq(a), y = seq(b); x != y)
        return x < y;
    // The id settles the last ties, so two different messages don't compare as equal and an
    // inserted row has one definite place.
    return a.id < b.id;
}

} // namespace

// The store service is kept by reference and must outlive this object. The factory is called three
// times because the timers run and are cancelled independently.
CachedAgentProxy::CachedAgentProxy(QString deviceId, QString employeeId, MessageStoreServiceImpl &messageStoreService,
                                   SessionSummarySynced onSessionSummarySynced, std::shared_ptr<AgentProxy> proxy,
                                   ProxyTimerFactory timers)
    : _proxy(std::move(proxy)), _messageStoreService(messageStoreService), _deviceId(std::move(deviceId)),
      _employeeId(std::move(employeeId)), _onSessionSummarySynced(std::move(onSessionSummarySynced)),
      _syncDebounceTimer(timers()), _notifyDebounceTimer(timers()), _sessionClearTimer(timers())
{
    // State changes are passed on from construction, before initialize(). dispose() leaves this
    // connection in place, and the destructor cuts it.
    _stateForward = QObject::connect(_proxy.get(), &AgentProxy::onStateChanged, this,
                                     &CachedAgentProxy::onStateChanged);
}

// The agent proxy is shared and may live on, so the connections to it are cut here. Handles that
// initialize() didn't set are empty, and disconnecting those does nothing.
CachedAgentProxy::~CachedAgentProxy()
{
    QObject::disconnect(_eventSubscription);
    QObject::disconnect(_stateSubscription);
    QObject::disconnect(_stateForward);
}

// Starts work without waiting for it. A QCoro task runs from the moment it is called and goes on
// when its handle is dropped, so ignoring the returned task doesn't stop it.
void CachedAgentProxy::_detach(QCoro::Task<void> task, QString what) const
{
    runLogged(std::move(task), _log, std::move(what));
}

// ---- Conversions ----

AgentMessage CachedAgentProxy::_chatMessageToAgentMessage(const ChatMessage &row) const
{
    // Built in layers: first values from the row's own columns, then the stored metadata laid over
    // them, and toolResults last, so that column replaces a stored entry of the same name.
    Json metadata = Json::object();
    // Zero means the message has no sequence number, so the key is left out instead of claiming
    // position 0.
    if (row.seq > 0)
        metadata["seq"] = row.seq;
    if (row.deleted)
        metadata["deleted"] = 1;
    if (row.updatedAt)
        metadata["updateTime"] = base::toStd(row.updatedAt->toIso8601());
    if (row.isRead)
        metadata["isRead"] = true;
    // Why a message failed outlives the event that said it: a chat opened
    // later still names the reason on the message's chip.
    if (row.processingError && !row.processingError->isEmpty())
        metadata["processingError"] = base::toStd(*row.processingError);
    if (row.metadata && row.metadata->is_object()) {
        for (auto it = row.metadata->begin(); it != row.metadata->end(); ++it)
            metadata[it.key()] = it.value();
    }
    if (row.toolResults) {
        Json results = Json::array();
        for (const ToolResult &result : *row.toolResults)
            results.push_back(result.toMap());
        metadata["toolResults"] = std::move(results);
    }
    AgentMessage message;
    message.id = row.id;
    message.role = messageRoleName(row.role);
    message.type = row.type;
    message.content = row.content;
    message.createdAt = row.createdAt;
    message.toolCallId = row.toolCallId;
    message.toolName = row.toolName;
    message.toolArguments = row.toolArguments;
    message.toolResult = row.toolResult;
    message.toolCalls = row.toolCalls;
    // Empty metadata stays unset, and so does the status none below; the way back reads both as
    // their defaults.
    if (!metadata.empty())
        message.metadata = std::move(metadata);
    if (row.status != MessageStatus::none)
        message.status = messageStatusName(row.status);
    return message;
}

ChatMessage CachedAgentProxy::_agentMessageToChatMessage(const AgentMessage &message) const
{
    // Metadata that is missing or not an object becomes an empty object, so the lookups below need
    // no further checks.
    const Json metadata = message.metadata && message.metadata->is_object() ? *message.metadata : Json::object();
    ChatMessage row;
    if (const auto it = metadata.find("seq"); it != metadata.end() && it->is_number_integer())
        row.seq = it->get<qint64>();
    row.deleted = flagOf(metadata, "deleted");
    row.isRead = flagOf(metadata, "isRead");
    // Owner and device come from this proxy and not from the message, so a row is filed under the
    // chat that stores it.
    row.employeeId = _employeeId;
    row.deviceId = _deviceId;
    row.role = messageRoleFromString(message.role);
    row.status = messageStatusFromString(message.status.value_or(QStringLiteral("none")));
    // The creation time stands in when updateTime is missing or can't be parsed.
    row.updatedAt = message.createdAt;
    if (const auto time = base::stringMember(metadata, "updateTime")) {
        if (const auto parsed = base::DateTime::parse(*time))
            row.updatedAt = *parsed;
    }
    row.id = message.id;
    row.type = message.type;
    row.content = message.content;
    row.createdAt = message.createdAt;
    row.toolCallId = message.toolCallId;
    row.toolName = message.toolName;
    row.toolArguments = message.toolArguments;
    row.toolResult = message.toolResult;
    row.toolCalls = message.toolCalls;
    // The metadata is kept whole beside the columns taken from it. Entries without a column
    // assignment here, such as processingError and toolResults, survive the round trip this way.
    row.metadata = message.metadata;
    return row;
}

// ---- Lifecycle ----

QCoro::Task<void> CachedAgentProxy::initialize()
{
    // A second call does nothing, which matters because connecting twice would handle each agent
    // event twice.
    if (_isDisposed || _initialized)
        co_return;
    _initialized = true;
    _log.debug(QStringLiteral("初始化事件监听..."));
    _eventSubscription = QObject::connect(_proxy.get(), &AgentProxy::onEvent, this,
                                          &CachedAgentProxy::_handleAgentEvent);
    // A second connection to the same signal: the one from the constructor passes the state on,
    // this one lets the cache react to it.
    _stateSubscription = QObject::connect(_proxy.get(), &AgentProxy::onStateChanged, this,
                                          &CachedAgentProxy::_handleStateChange);
    if (!_isLocal()) {
        _updateCacheState(CacheState::loading);
        _updateCacheState(CacheState::idle);
    }
    // Gives listeners a first list from the store without waiting for the agent to report
    // something.
    _notifyMessagesChanged();
}

QCoro::Task<void> CachedAgentProxy::dispose()
{
    if (_isDisposed)
        co_return;
    // Set before the cleanup, so that from here on notifications are refused. Detached store
    // writes may still be running; they finish, but their call to _notifyMessagesChanged returns
    // at once.
    _isDisposed = true;
    _turnExitHold.reset();
    _syncDebounceTimer->cancel();
    _notifyDebounceTimer->cancel();
    _sessionClearTimer->cancel();
    QObject::disconnect(_eventSubscription);
    QObject::disconnect(_stateSubscription);
    _pendingPermissionRequests.clear();
    _pendingConfirmRequests.clear();
    _localMessages.clear();
    _remoteCallingToolIds.clear();
    _queuedMessageIds.clear();
    _currentProcessingMessageId.reset();
}

// ---- Publication ----

void CachedAgentProxy::_notifyMessagesChanged()
{
    if (_isDisposed)
        return;
    // The timer can fire after the object is destroyed, so the callback holds a guarded pointer
    // and not this.
    QPointer<CachedAgentProxy> self(this);
    _notifyDebounceTimer->start(kNotifyDebounceMs, [self] {
        if (self && !self->_isDisposed)
            self->_detach(self->_publishMessages(), QStringLiteral("发布消息列表失败"));
    });
}

QCoro::Task<void> CachedAgentProxy::_publishMessages()
{
    QPointer<CachedAgentProxy> self(this);
    const QList<AgentMessage> messages = co_await getMessages();
    // The read may have suspended, so the proxy is checked again before the list goes out.
    if (!_isGone(self))
        emit onMessagesChanged(messages);
}

void CachedAgentProxy::_updateCacheState(CacheState state)
{
    if (!_isLocal())
        emit cacheStateChanged(state);
}

// Takes one of three ways: the kept list when the revision hasn't moved, a patch with the rows
// written since, or a whole read. Local messages are added to the returned copy and don't enter
// the kept list.
QCoro::Task<QList<AgentMessage>> CachedAgentProxy::getMessages()
{
    QPointer<CachedAgentProxy> self(this);
    // Read before the rows: a write landing during the read moves them again.
    const quint64 revision = MessageStore::sessionRevision(_employeeId);
    const quint64 writes = MessageStore::writeCount();
    // No revision is known before the first read, so that call goes on to the whole read below.
    if (!_storedRevision || *_storedRevision != revision) {
        const auto byRead = [](const AgentMessage &a, const AgentMessage &b) {
            return a.createdAt.micros() < b.createdAt.micros();
        };
        // Only the rows written since the last read, while the store can name them.
        const std::optional<QStringList> written = _storedRevision && _storedWrites
                                                       ? MessageStore::rowsWrittenSince(_employeeId, *_storedWrites)
                                                       : std::nullopt;
        // An empty optional means that this is the first read or that the store can't name the
        // changed rows. Beyond the limit, a whole read replaces the row-by-row patch.
        if (written && written->size() <= kSinceReadLimit) {
            const QList<ChatMessage> rows = co_await _messageStoreService.getLiveMessagesByIdsWithDeviceId(
                _deviceId, _employeeId, *written);
            if (!self)
                co_return QList<AgentMessage>();
            // The written ids are taken out of the kept list first. A changed row is then put back
            // in its new form, and one the query no longer returns disappears.
            const QSet<QString> ids(written->cbegin(), written->cend());
            QList<AgentMessage> stored;
            stored.reserve(_storedMessages.size() + rows.size());
            for (const AgentMessage &m : std::as_const(_storedMessages))
                if (!ids.contains(m.id))
                    stored << m;
            // Each in the place a whole read would list it.
            for (const ChatMessage &row : rows) {
                AgentMessage m = _chatMessageToAgentMessage(row);
                // The search needs a sorted list, which the kept one is. With times 10, 20 and 30,
                // a row rewritten at 20 was just taken out and goes back between the other two.
                const auto at = std::upper_bound(stored.begin(), stored.end(), m, storedBefore);
                stored.insert(at, std::move(m));
            }
            _storedMessages = std::move(stored);
        } else {
            const QList<ChatMessage> rows = co_await _messageStoreService.getMessagesWithDeviceId(_deviceId,
                                                                                                  _employeeId);
            if (!self)
                co_return QList<AgentMessage>();
            QList<AgentMessage> stored;
            stored.reserve(rows.size());
            for (const ChatMessage &row : rows)
                stored << _chatMessageToAgentMessage(row);
            // Sorted by time alone; being stable, the sort leaves rows of the same time in the
            // order the store gave them.
            std::stable_sort(stored.begin(), stored.end(), byRead);
            _storedMessages = std::move(stored);
        }
        // The values are those from before the read. If the read began at revision 5 and a write
        // made it 6 meanwhile, 5 is kept, and the next call sees 6 and reads again. Keeping 6
        // would hide that row.
        _storedRevision = revision;
        _storedWrites = writes;
    }
    // A copy that shares the kept list: the task's return would move a member out.
    co_return _withLocalMessages(_storedMessages);
}

QCoro::Task<QList<AgentMessage>> CachedAgentProxy::getNewestMessages(int limit)
{
    QPointer<CachedAgentProxy> self(this);
    // A negative limit becomes zero rather than reaching the query or the arithmetic below.
    limit = std::max(0, limit);
    const quint64 revision = MessageStore::sessionRevision(_employeeId);
    // Takes the tail of a current list: with 120 messages and a limit of 50 it starts at 70, and
    // with 30 messages the start is held at 0 and the whole list is returned.
    if (_storedRevision && *_storedRevision == revision)
        co_return _withLocalMessages(_storedMessages.mid(std::max<qsizetype>(0, _storedMessages.size() - limit)));
    const QList<ChatMessage> rows = co_await _messageStoreService.getNewestMessagesWithDeviceId(_deviceId, _employeeId,
                                                                                                limit);
    if (!self)
        co_return QList<AgentMessage>();
    // This part of the session isn't kept in _storedMessages, because getMessages would take it
    // for the complete list.
    QList<AgentMessage> newest;
    newest.reserve(rows.size());
    for (const ChatMessage &row : rows)
        newest << _chatMessageToAgentMessage(row);
    std::stable_sort(newest.begin(), newest.end(), [](const AgentMessage &a, const AgentMessage &b) {
        return a.createdAt.micros() < b.createdAt.micros();
    });
    // Local messages are added after the limit was applied, so the result can be longer than
    // limit.
    co_return _withLocalMessages(std::move(newest));
}

QList<AgentMessage> CachedAgentProxy::_withLocalMessages(QList<AgentMessage> messages) const
{
    // The common case costs almost nothing, as a QList shares its data until one copy is changed.
    if (_localMessages.isEmpty())
        return messages;
    QSet<QString> ids;
    ids.reserve(messages.size());
    for (const AgentMessage &message : std::as_const(messages))
        ids.insert(message.id);
    // When the store already has a message with the same id, the stored form wins and the local
    // one is left out, so it doesn't show twice.
    for (const auto &[key, message] : _localMessages.entries()) {
        if (!ids.contains(message.id))
            messages << message;
    }
    // The local messages were appended at the end and have to move to their time. Being stable,
    // the sort puts a stored message before a local one of the same time.
    std::stable_sort(messages.begin(), messages.end(), [](const AgentMessage &a, const AgentMessage &b) {
        return a.createdAt.micros() < b.createdAt.micros();
    });
    return messages;
}

QCoro::Task<QList<AgentMessage>> CachedAgentProxy::getMessagesForceRefresh()
{
    // An agent in this process is asked directly; there is no pull and the store isn't read.
    if (_isLocal())
        co_return co_await _proxy->getSessionMessages();
    QPointer<CachedAgentProxy> self(this);
    // A device known gone is not waited for, nor a pull still stuck on it.
    if (!_deviceLost)
        co_await syncWithRemote();
    // A device switch can destroy the proxy while its pull is still running.
    if (!self)
        co_return QList<AgentMessage>();
    co_return co_await getMessages();
}

// ---- Store writes ----

QCoro::Task<void> CachedAgentProxy::_updateMessageStatus(QString messageId, QString statusText,
                                                         std::optional<QString> error)
{
    QPointer<CachedAgentProxy> self(this);
    // The store write is finished whether or not the proxy still exists; the check after it guards
    // just the notification.
    co_await _messageStoreService.updateMessageStatus(_deviceId, messageId, messageStatusFromString(statusText), error);
    if (self)
        _notifyMessagesChanged();
}

// The notification comes after the write, so the read it leads to can find the new row.
QCoro::Task<void> CachedAgentProxy::_addMessageToCache(AgentMessage message, bool updateWatermark)
{
    QPointer<CachedAgentProxy> self(this);
    co_await _saveMessageToDatabase(std::move(message), updateWatermark);
    if (self)
        _notifyMessagesChanged();
}

QCoro::Task<void> CachedAgentProxy::_saveMessageToDatabase(AgentMessage message, bool updateWatermark)
{
    // A failed save is logged and not passed on. sendMessage, for one, still sends its message to
    // the agent when the row couldn't be stored.
    try {
        co_await _messageStoreService.addMessage(_deviceId, _agentMessageToChatMessage(message), updateWatermark);
    } catch (const std::exception &e) {
        _log.error(QStringLiteral("保存消息到数据库失败"), base::errorMessage(e));
    }
}

// ---- Own operations ----

QCoro::Task<QString> CachedAgentProxy::sendMessage(MessageInput input)
{
    QPointer<CachedAgentProxy> self(this);
    // The id is settled before anything is stored or sent, and the same id goes to both, so later
    // status updates find the right row. An id given by the caller is kept.
    const QString id = input.id ? *input.id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    _log.debug(QStringLiteral("客户端生成消息ID: ") + id);

    AgentMessage record;
    record.id = id;
    record.role = input.role.value_or(QStringLiteral("user"));
    record.type = input.type;
    record.content = input.content;
    record.createdAt = input.createdAt.value_or(base::DateTime::now());
    record.toolCallId = input.toolCallId;
    record.toolName = input.toolName;
    record.toolArguments = input.toolArguments;
    record.toolResult = input.toolResult;
    // Starts from the caller's metadata; localOnly and updateTime are then set here, replacing
    // entries with those names.
    Json metadata = input.metadata && input.metadata->is_object() ? *input.metadata : Json::object();
    metadata["localOnly"] = true;
    metadata["updateTime"] = base::toStd(base::DateTime::now().toIso8601());
    record.metadata = std::move(metadata);
    record.status = QStringLiteral("pending");

    // Read once before the first suspension, so the later steps needn't ask the object again.
    const bool remote = !_isLocal();
    // Stored before the agent is called, so the chat can show the message as pending while the
    // call runs.
    co_await _addMessageToCache(record, false);
    // Throws instead of returning the id: at this point the message has not been sent, and an id
    // would look like success.
    if (!self)
        throw StateError(QStringLiteral("会话已关闭"));
    // The copy keeps the agent proxy alive during the call, even if this object and its member are
    // destroyed meanwhile.
    std::shared_ptr<AgentProxy> proxy = _proxy;
    try {
        co_await proxy->sendMessage(input.copyWith(id));
    } catch (const std::exception &e) {
        if (self && remote) {
            // Detached because C++ doesn't allow co_await inside a catch handler; the exception
            // goes on to the caller without waiting for the status write.
            _detach(_updateMessageStatus(id, QStringLiteral("failed"), std::nullopt), QStringLiteral("标记发送失败"));
            _log.error(QStringLiteral("消息发送失败: ID=") + id, base::errorMessage(e));
        }
        throw;
    }
    // "sent" names no stored status, so the row falls back to none and loses its pending mark.
    if (self && remote)
        _detach(_updateMessageStatus(id, QStringLiteral("sent"), std::nullopt), QStringLiteral("更新消息状态失败"));
    co_return id;
}

QCoro::Task<void> CachedAgentProxy::revokeMessage(QString messageId)
{
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    // The agent goes first. If it refuses, the exception leaves here and the stored message stays.
    co_await proxy->revokeMessage(messageId);
    if (!self)
        co_return;
    const bool local = _isLocal();
    if (!local)
        _notifyMessagesChanged();
    try {
        co_await _messageStoreService.hardDeleteMessage(messageId);
        if (!self)
            co_return;
        _log.info(QStringLiteral("已从数据库删除消息: ") + messageId);
        if (local) {
            // The run of assistant replies after the revoked message goes with it.
            const QList<AgentMessage> history = co_await proxy->getSessionMessages();
            if (!self)
                co_return;
            // With the history user1, reply1, reply2, user2, reply3, revoking user1 takes reply1
            // and reply2 and stops at user2. When the message isn't in the history, index stays -1
            // and the loop below doesn't start.
            int index = -1;
            for (int i = 0; i < history.size(); ++i) {
                if (history[i].id == messageId) {
                    index = i;
                    break;
                }
            }
            for (int i = index + 1; index >= 0 && i < history.size() && history[i].role == QLatin1String("assistant");
                 ++i) {
                const QString id = history[i].id;
                // A failure is caught per reply, so one that can't be deleted doesn't keep the
                // others. Such a reply also stays in the agent's memory, because the removal there
                // follows the store delete.
                try {
                    co_await _messageStoreService.hardDeleteMessage(id);
                    _log.info(QStringLiteral("已从数据库删除助手消息: ") + id);
                    co_await proxy->removeMessageFromMemory(id);
                } catch (const std::exception &e) {
                    _log.error(QStringLiteral("删除助手消息失败"), base::errorMessage(e));
                }
                if (!self)
                    co_return;
            }
            co_await proxy->removeMessageFromMemory(messageId);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("从数据库删除消息失败"), base::errorMessage(e));
    }
}

QCoro::Task<void> CachedAgentProxy::clearCurrentSession()
{
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    // If the agent can't clear its session, the exception ends the call before the stored rows are
    // touched.
    co_await proxy->clearCurrentSession();
    if (!self || self->_isLocal())
        co_return;
    _pendingPermissionRequests.clear();
    _pendingConfirmRequests.clear();
    // Must be read before the delete, as the rows that carry the number are gone afterwards.
    const qint64 maxSeq = co_await _messageStoreService.getMaxSeq(_deviceId, _employeeId);
    if (!self)
        co_return;
    co_await _messageStoreService.deleteMessages(_deviceId, _employeeId);
    if (!self)
        co_return;
    // Puts the mark where the deleted rows ended: if the highest number was 42, it is set to 42
    // instead of starting over. Zero means there was no numbered message and so nothing to carry
    // over.
    if (maxSeq > 0)
        _detach(_messageStoreService.resetLastSeq(_deviceId, _employeeId, maxSeq), QStringLiteral("重置水位线失败"));
    _log.info(QStringLiteral("会话已清空，水位线已重置为 ") + QString::number(maxSeq));
    // The notice comes after the delete, so the next published list is read from the emptied
    // session.
    _notifyMessagesChanged();
}

} // namespace agent
