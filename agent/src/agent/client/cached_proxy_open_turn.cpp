#include "agent/src/agent/client/cached_agent_proxy.h"

#include "agent/src/service/message_store_service.h"

#include "base/error.h"
#include "base/exit_hold.h"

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
        // A reply that goes on after the link came back belongs to the turn
        // running there, which is the one ended here unless told otherwise.
        if (!_openTurn.messageId)
            _openTurn.messageId = _currentProcessingMessageId ? _currentProcessingMessageId : _endedHereTurn;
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

void CachedAgentProxy::_holdExitWhileOpen()
{
    if (!hasOpenTurn()) {
        _turnExitHold.reset();
        return;
    }
    if (!_turnExitHold)
        _turnExitHold = std::make_unique<base::ExitHold>(QStringLiteral("remote employee reply"),
                                                         [self = QPointer(this)] {
            if (self)
                self->_endTurnForExit();
        });
}

QCoro::Task<void> CachedAgentProxy::_endTurnForExit()
{
    const base::PendingWork::Ticket held = _turnExitHold ? _turnExitHold->take() : base::PendingWork::Ticket();
    // The reply goes on over there; this device keeps what it has seen of it,
    // and a pull after the next start brings the rest. Nothing waits on the
    // other device meanwhile: the exit has a bound.
    co_await endTurnHere(AgentMessageStatus::interrupted, std::nullopt, true);
}

QCoro::Task<QList<AgentEvent>> CachedAgentProxy::endTurnHere(AgentMessageStatus status, std::optional<QString> reason,
                                                             bool deviceLost)
{
    QList<AgentEvent> applied;
    if (!hasOpenTurn())
        co_return applied;
    QPointer<CachedAgentProxy> self(this);
    const OpenTurn turn = std::exchange(_openTurn, OpenTurn{});
    // Whoever ends the turn, the exit waits until what it keeps is stored.
    const base::PendingWork::Ticket held = _turnExitHold ? _turnExitHold->take() : base::PendingWork::Ticket();
    _turnExitHold.reset();
    if (deviceLost)
        _deviceLost = true;
    // Questions of the ended turn can no longer be answered there.
    _pendingPermissionRequests.clear();
    _pendingConfirmRequests.clear();
    const std::optional<QString> messageId = turn.messageId ? turn.messageId : _currentProcessingMessageId;
    _endedHereTurn = messageId;
    _log.info(QStringLiteral("在本机结束远程回合: ") + messageId.value_or(QStringLiteral("null"))
              + (reason ? QStringLiteral(", ") + *reason : QString()));
    if (!turn.streamed.trimmed().isEmpty()) {
        AgentMessage kept;
        kept.id = kKeptReplyPrefix + messageId.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
        kept.role = QStringLiteral("assistant");
        kept.type = QStringLiteral("text");
        kept.content = turn.streamed;
        kept.createdAt = turn.streamedFrom;
        // The turn was ended here before and went on once the link was back:
        // the copy holds all that streamed of it, not the last stretch alone.
        if (messageId) {
            const std::optional<ChatMessage> earlier = co_await _messageStoreService.getMessage(kept.id);
            if (_isGone(self))
                co_return applied;
            if (earlier && !earlier->deleted && earlier->content) {
                kept.content = *earlier->content + turn.streamed;
                kept.createdAt = earlier->createdAt;
            }
        }
        kept.metadata = Json{{"keptHere", true},
                             {"originalMessageId", messageId ? Json(base::toStd(*messageId)) : Json()},
                             {"updateTime", base::toStd(base::DateTime::now().toIso8601())}};
        // A reply row, as the device's own: how the turn ended is on its
        // question, so the copy reads the same whichever of the two is kept.
        kept.status = QStringLiteral("none");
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

QCoro::Task<void> CachedAgentProxy::_dropSupersededKeptRows()
{
    // What this device kept or said of a turn it ended gives way to the
    // device's own rows: the kept text once a reply of the device holds it,
    // the failure once the device wrote anything of that turn after all.
    // Every such row of the session is looked at, not only those of questions
    // this pull brought: after the link came back the pull may bring the
    // reply alone, its question pulled before.
    QPointer<CachedAgentProxy> self(this);
    const QList<AgentMessage> stored = co_await getMessages();
    if (_isGone(self))
        co_return;
    const auto flag = [](const AgentMessage &m, const char *key) {
        return m.metadata && m.metadata->is_object() && m.metadata->value(key, false);
    };
    // Rows this device wrote itself, which the device's rows may replace.
    const auto ownWords = [&](const AgentMessage &m) {
        return flag(m, "keptHere") || flag(m, "localToolCall") || m.id.startsWith(kErrorPrefix)
               || m.id.startsWith(kKeptReplyPrefix);
    };
    QList<qint64> questions;
    QHash<QString, qint64> askedAt;
    for (const AgentMessage &m : stored)
        if (m.role == QLatin1String("user")) {
            questions << m.createdAt.micros();
            askedAt.insert(m.id, m.createdAt.micros());
        }
    std::sort(questions.begin(), questions.end());
    QStringList superseded;
    for (const AgentMessage &row : stored) {
        if (!flag(row, "keptHere") || row.role != QLatin1String("assistant"))
            continue;
        // The turn the row belongs to: from its question, the one it names or
        // else the last one asked before it, to the next question.
        const auto named = row.metadata ? base::stringMember(*row.metadata, "originalMessageId") : std::nullopt;
        qint64 from = std::numeric_limits<qint64>::min();
        if (const auto it = askedAt.constFind(named.value_or(QString())); it != askedAt.constEnd())
            from = *it;
        else if (auto q = std::upper_bound(questions.cbegin(), questions.cend(), row.createdAt.micros());
                 q != questions.cbegin())
            from = *std::prev(q);
        const auto next = std::upper_bound(questions.cbegin(), questions.cend(), from);
        const qint64 to = next == questions.cend() ? std::numeric_limits<qint64>::max() : *next;
        const bool isKeptReply = row.id.startsWith(kKeptReplyPrefix);
        const QString kept = row.content.value_or(QString()).trimmed();
        const bool answered = std::any_of(stored.cbegin(), stored.cend(), [&](const AgentMessage &m) {
            const qint64 at = m.createdAt.micros();
            if (m.role != QLatin1String("assistant") || ownWords(m) || at < from || at >= to)
                return false;
            return !isKeptReply || (m.type != QLatin1String("error") && m.content && m.content->contains(kept));
        });
        if (answered)
            superseded << row.id;
    }
    if (superseded.isEmpty())
        co_return;
    MessageStoreServiceImpl &store = _messageStoreService;
    for (const QString &id : std::as_const(superseded)) {
        co_await store.removeMessage(_deviceId, id);
        if (!self)
            co_return;
    }
    _log.info(QStringLiteral("已移除 ") + QString::number(superseded.size())
              + QStringLiteral(" 条被远程回复取代的本机留存消息"));
}

} // namespace agent
