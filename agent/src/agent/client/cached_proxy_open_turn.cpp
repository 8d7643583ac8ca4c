#include "agent/src/agent/client/cached_agent_proxy.h"

#include "agent/src/service/message_store_service.h"

#include "base/error.h"

#include <QHash>
#include <QSet>

#include <QUuid>
#include <algorithm>
#include <limits>

namespace agent {

using base::Json;

namespace {

bool isFinished(AgentMessageStatus status)
{
    return status == AgentMessageStatus::completed || status == AgentMessageStatus::failed
           || status == AgentMessageStatus::interrupted || status == AgentMessageStatus::revoked;
}

} // namespace

bool CachedAgentProxy::hasOpenTurn() const
{
    if (_isDisposed || _isLocal())
        return false;
    return _openTurn.messageId || !_openTurn.streamed.isEmpty() || _proxy->isSending();
}

void CachedAgentProxy::_followTurn(const AgentEvent &event)
{
    if (_isLocal())
        return;
    const Json &data = event.data;
    using T = AgentEventType;
    switch (event.type) {
    case T::messageStarted:
        if (const auto id = base::stringMember(data, "messageId"))
            _openTurn = OpenTurn{id, {}, {}};
        return;
    case T::streamDelta: {
        const auto text = base::stringMember(data, "content");
        if (!text || text->isEmpty())
            return;
        if (_openTurn.streamed.isEmpty())
            _openTurn.streamedFrom = base::DateTime::now();
        _openTurn.streamed += *text;
        return;
    }
    case T::toolCallStart:
    case T::toolCallResult:
    case T::llmRetrying:
        // The round's text is stored with its calls; a retry streams again from nothing.
        _openTurn.streamed.clear();
        return;
    case T::agentStatusChanged: {
        const auto status = base::stringMember(data, "status");
        if (status == QLatin1String("idle"))
            _openTurn = {};
        else if (const auto id = base::stringMember(data, "currentProcessingMessageId"))
            _openTurn.messageId = id;
        return;
    }
    case T::messageStatusChanged: {
        const auto id = base::stringMember(data, "messageId");
        const auto text = base::stringMember(data, "status");
        if (!id || !text)
            return;
        const AgentMessageStatus status = agentMessageStatusFromString(*text);
        if (status == AgentMessageStatus::retrying)
            _openTurn.streamed.clear();
        else if (status == AgentMessageStatus::processing && _openTurn.messageId != id)
            _openTurn = OpenTurn{id, {}, {}};
        else if (isFinished(status) && (!_openTurn.messageId || _openTurn.messageId == id))
            _openTurn = {};
        return;
    }
    default: return;
    }
}

QCoro::Task<QList<AgentEvent>> CachedAgentProxy::endTurnHere(AgentMessageStatus status, std::optional<QString> reason,
                                                             bool deviceLost)
{
    QList<AgentEvent> applied;
    if (!hasOpenTurn())
        co_return applied;
    QPointer<CachedAgentProxy> self(this);
    const OpenTurn turn = std::exchange(_openTurn, OpenTurn{});
    if (deviceLost)
        _deviceLost = true;
    // Questions of the ended turn can no longer be answered there.
    _pendingPermissionRequests.clear();
    _pendingConfirmRequests.clear();
    const std::optional<QString> messageId = turn.messageId ? turn.messageId : _currentProcessingMessageId;
    _log.info(QStringLiteral("在本机结束远程回合: ") + messageId.value_or(QStringLiteral("null"))
              + (reason ? QStringLiteral(", ") + *reason : QString()));
    if (!turn.streamed.trimmed().isEmpty()) {
        AgentMessage kept;
        kept.id = kKeptReplyPrefix + messageId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
        kept.role = QStringLiteral("assistant");
        kept.type = QStringLiteral("text");
        kept.content = turn.streamed;
        kept.createdAt = turn.streamedFrom;
        kept.metadata = Json{{"keptHere", true},
                             {"originalMessageId", messageId ? Json(base::toStd(*messageId)) : Json()},
                             {"updateTime", base::toStd(base::DateTime::now().toIso8601())}};
        kept.status = QStringLiteral("completed");
        // Stored before the turn reads as ended: a chat that reloads then finds it.
        co_await _saveMessageToDatabase(std::move(kept), false);
        if (_isGone(self))
            co_return applied;
    }
    const auto eventOf = [this](AgentEventType type, Json data) {
        AgentEvent event;
        event.type = type;
        event.data = std::move(data);
        event.employeeId = _employeeId;
        event.fromDeviceId = _deviceId;
        return event;
    };
    if (messageId) {
        Json data{{"messageId", base::toStd(*messageId)},
                  {"status", base::toStd(agentMessageStatusName(status))},
                  {"endedHere", true}};
        if (reason)
            data["error"] = base::toStd(*reason);
        applied << eventOf(AgentEventType::messageStatusChanged, std::move(data));
    }
    applied << eventOf(AgentEventType::agentStatusChanged, AgentStateSnapshot::idle().toMap());
    _endingHere = true;
    for (const AgentEvent &event : std::as_const(applied)) {
        _proxy->handleRemoteEvent(event);
        if (_isGone(self))
            co_return applied;
    }
    _endingHere = false;
    _notifyMessagesChanged();
    co_return applied;
}

QCoro::Task<void> CachedAgentProxy::interrupt()
{
    const std::shared_ptr<AgentProxy> proxy = _proxy;
    if (_isLocal()) {
        co_await proxy->interrupt();
        co_return;
    }
    QPointer<CachedAgentProxy> self(this);
    std::optional<QString> failure;
    if (!_deviceLost) {
        try {
            co_await proxy->interrupt();
            co_return;
        } catch (const std::exception &e) {
            failure = base::errorMessage(e);
        }
    }
    if (_isGone(self) || !hasOpenTurn()) {
        if (failure)
            throw base::Error(*failure);
        co_return;
    }
    _log.warn(QStringLiteral("停止请求未送达员工所在设备，在本机结束本轮: ") + failure.value_or(QString()));
    co_await endTurnHere(AgentMessageStatus::interrupted, std::nullopt, false);
}

QCoro::Task<void> CachedAgentProxy::refreshFromRemote()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    const std::shared_ptr<AgentProxy> proxy = _proxy;
    _deviceLost = false;
    _log.info(QStringLiteral("连接恢复，按员工所在设备刷新会话: ") + _employeeId);
    try {
        co_await syncWithRemote();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("刷新远程消息失败: ") + base::errorMessage(e));
    }
    if (_isGone(self))
        co_return;
    try {
        // Told to the listeners: an idle agent ends a turn the link left open here.
        co_await proxy->refreshStateSnapshot();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("刷新远程状态失败: ") + base::errorMessage(e));
    }
    if (!_isGone(self))
        _notifyMessagesChanged();
}

QCoro::Task<void> CachedAgentProxy::_dropSupersededKeptRows(QList<AgentMessage> pulled)
{
    // What this device kept or said of a turn it ended gives way to the
    // device's own rows: the kept text once a reply of the device holds it,
    // the failure once the device wrote anything of that turn after all.
    QStringList ids;
    QStringList replies;
    QHash<QString, qint64> askedAt;
    qint64 lastAnswer = std::numeric_limits<qint64>::min();
    for (const AgentMessage &message : pulled) {
        if (message.role == QLatin1String("user")) {
            ids << kKeptReplyPrefix + message.id << kErrorPrefix + message.id;
            askedAt.insert(message.id, message.createdAt.micros());
        } else if (message.role == QLatin1String("assistant")) {
            lastAnswer = std::max(lastAnswer, message.createdAt.micros());
            if (message.type != QLatin1String("error") && message.content)
                replies << *message.content;
        }
    }
    if (ids.isEmpty())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    MessageStoreServiceImpl &store = _messageStoreService;
    const QList<ChatMessage> rows = co_await store.getLiveMessagesByIdsWithDeviceId(_deviceId, _employeeId, ids);
    if (!self)
        co_return;
    int dropped = 0;
    for (const ChatMessage &row : rows) {
        const Json metadata = row.metadata && row.metadata->is_object() ? *row.metadata : Json::object();
        if (!metadata.value("keptHere", false))
            continue;
        bool superseded = false;
        if (row.id.startsWith(kKeptReplyPrefix)) {
            const QString kept = row.content.value_or(QString()).trimmed();
            superseded = std::any_of(replies.cbegin(), replies.cend(),
                                     [&](const QString &reply) { return reply.contains(kept); });
        } else {
            const auto asked = askedAt.constFind(row.id.mid(kErrorPrefix.size()));
            superseded = asked != askedAt.constEnd() && lastAnswer >= *asked;
        }
        if (!superseded)
            continue;
        co_await store.hardDeleteMessage(row.id);
        if (!self)
            co_return;
        ++dropped;
    }
    if (dropped > 0)
        _log.info(QStringLiteral("已移除 ") + QString::number(dropped)
                  + QStringLiteral(" 条被远程回复取代的本机留存消息"));
}

} // namespace agent
