#include "agent/src/agent/impl/message_read_state.h"

#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"

#include "base/clock.h"
#include "base/error.h"

#include <algorithm>
#include <stdexcept>

namespace agent {

MessageReadState::MessageReadState(QString deviceId, QString employeeId, HistorySource history,
                                   EventSink readStatusChanged)
    : _deviceId(std::move(deviceId)), _employeeId(std::move(employeeId)), _history(std::move(history)),
      _readStatusChanged(std::move(readStatusChanged))
{
}

QCoro::Task<qint64> MessageReadState::getMaxSeq(QString employeeId)
{
    MessageStore store(DatabaseManager::getInstance(_deviceId));
    co_return co_await store.getMaxSeqForEmployeeAll(employeeId, _deviceId);
}

QCoro::Task<qint64> MessageReadState::getMinSeq(QString employeeId)
{
    // The state may go with its agent while a query runs: nothing of it is read after a wait.
    const QString deviceId = _deviceId;
    const auto db = [&]() -> DatabaseManager & { return DatabaseManager::getInstance(deviceId); };
    const qint64 live = co_await MessageStore(db()).getMinSeqForEmployee(employeeId, deviceId);
    if (live > 0)
        co_return live;
    co_return (co_await SyncWatermarkStore(db()).getClearSeq(employeeId, deviceId)).value_or(0);
}

QCoro::Task<QList<AgentMessage>> MessageReadState::getMessagesAfterSeq(QString employeeId, qint64 lastSeq, int limit)
{
    const QString deviceId = _deviceId;
    const Logger log = _log;
    MessageStore store(DatabaseManager::getInstance(deviceId));
    const QList<ChatMessage> stored = co_await store.getMessagesAfterSeq(employeeId, lastSeq, deviceId, limit);
    QList<AgentMessage> out;
    for (const ChatMessage &m : stored) {
        base::Json map = m.toJson();
        base::Json metadata = m.metadata && m.metadata->is_object() ? *m.metadata : base::Json::object();
        if (m.seq > 0)
            metadata["seq"] = m.seq;
        if (m.deleted)
            metadata["deleted"] = 1;
        if (m.isRead)
            metadata["isRead"] = true;
        if (m.updatedAt)
            metadata["updateTime"] = base::toStd(m.updatedAt->toIso8601());
        map["metadata"] = metadata.empty() ? base::Json() : metadata;
        out.append(AgentMessage::fromMap(map));
    }
    log.debug(QStringLiteral("getMessagesAfterSeq: employeeId=%1, deviceId=%2, lastSeq=%3, 返回 %4 条")
                   .arg(employeeId, deviceId)
                   .arg(lastSeq)
                   .arg(out.size()));
    co_return out;
}

QCoro::Task<void> MessageReadState::markMessagesAsRead(QString readerDeviceId, QString employeeId,
                                                       std::optional<QStringList> messageIds)
{
    MessageStore store(DatabaseManager::getInstance(readerDeviceId));
    const std::weak_ptr<bool> alive = _alive;
    if (!messageIds || messageIds->isEmpty()) {
        co_await store.markAsReadByEmployee(employeeId, readerDeviceId);
        if (alive.expired())
            co_return;
        const QList<AgentMessage> history = co_await _history();
        if (alive.expired())
            co_return;
        const qint64 now = base::Clock::current().nowMs();
        for (const AgentMessage &m : history)
            _mark(m.id, readerDeviceId, now, /*keepOlder=*/false);
        _log.info(QStringLiteral("已标记设备 ") + readerDeviceId + QStringLiteral(" 对员工 ") + employeeId
                  + QStringLiteral(" 所有消息的已读状态"));
    } else {
        for (const QString &id : *messageIds) {
            co_await store.markAsReadByUuid(id);
            if (alive.expired())
                co_return;
            _mark(id, readerDeviceId, base::Clock::current().nowMs(), /*keepOlder=*/false);
        }
        _log.info(QStringLiteral("已标记设备 ") + readerDeviceId + QStringLiteral(" 对 ")
                  + QString::number(messageIds->size()) + QStringLiteral(" 条消息的已读状态"));
    }
    base::Json ids;
    if (messageIds) {
        ids = base::Json::array();
        for (const QString &id : *messageIds)
            ids.push_back(base::toStd(id));
    }
    _readStatusChanged(base::Json{
        {"employeeId", base::toStd(employeeId)}, {"readerDeviceId", base::toStd(readerDeviceId)}, {"messageIds", ids}});
}

QCoro::Task<void> MessageReadState::markMessagesAsReadBySeq(QString employeeId, qint64 readSeq, QString readerDeviceId)
{
    MessageStore store(DatabaseManager::getInstance(_deviceId));
    const std::weak_ptr<bool> alive = _alive;
    const QString deviceId = _deviceId;
    const int changed = co_await store.markAsReadBySeq(employeeId, readSeq, deviceId);
    if (alive.expired())
        co_return;
    const qint64 now = base::Clock::current().nowMs();
    const QHash<QString, bool> status = co_await store.getReadStatusMap(employeeId, deviceId);
    if (alive.expired())
        co_return;
    for (auto it = status.begin(); it != status.end(); ++it) {
        if (it.value())
            _mark(it.key(), readerDeviceId, now, /*keepOlder=*/true);
    }
    _log.info(QStringLiteral("已按 seq=%1 标记设备 %2 对 %3 条消息的已读状态（DB 持久化）")
                  .arg(readSeq)
                  .arg(readerDeviceId)
                  .arg(changed));
    _readStatusChanged(base::Json{{"employeeId", base::toStd(employeeId)},
                                  {"readerDeviceId", base::toStd(readerDeviceId)},
                                  {"readSeq", readSeq}});
}

QCoro::Task<MessagesReadStatusResult> MessageReadState::getMessagesReadStatus(QString deviceId, QString employeeId)
{
    MessageStore store(DatabaseManager::getInstance(deviceId));
    const std::weak_ptr<bool> alive = _alive;
    QHash<QString, bool> result = co_await store.getReadStatusMap(employeeId, deviceId);
    if (alive.expired())
        co_return MessagesReadStatusResult{employeeId, deviceId, result};
    for (const QString &id : _readOrder)
        result.insert(id, _readMarks.value(id).contains(deviceId));
    co_return MessagesReadStatusResult{employeeId, deviceId, result};
}

void MessageReadState::markMessagesAsReceived(const QList<MessageReceiveInfo> &receipts,
                                              const QString &receiverDeviceId)
{
    for (const MessageReceiveInfo &r : receipts)
        _receivedMarks[r.messageId].insert(receiverDeviceId, r.updateTime);
    _log.debug(QStringLiteral("已标记设备 ") + receiverDeviceId + QStringLiteral(" 接收 ")
               + QString::number(receipts.size()) + QStringLiteral(" 条消息"));
}

QCoro::Task<QList<AgentMessage>> MessageReadState::getUnreceivedMessages(QString receiverDeviceId, int offset,
                                                                         int limit)
{
    const std::weak_ptr<bool> alive = _alive;
    const QList<AgentMessage> history = co_await _history();
    if (history.isEmpty())
        co_return history;
    // The receipt marks went with the agent; without them every message would look unreceived.
    if (alive.expired())
        throw base::Error(QStringLiteral("Agent 已释放"));
    if (offset < 0 || limit < 0)
        throw std::out_of_range("offset and limit must not be negative");
    QList<AgentMessage> kept;
    for (const AgentMessage &m : history) {
        const auto marks = _receivedMarks.constFind(m.id);
        if (marks != _receivedMarks.constEnd()) {
            const auto it = marks->constFind(receiverDeviceId);
            if (it != marks->constEnd() && !(*it < _updateTimeOf(m)))
                continue;
        }
        kept.append(m);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const AgentMessage &a, const AgentMessage &b) { return a.createdAt < b.createdAt; });
    const QList<AgentMessage> page = kept.mid(std::min<qsizetype>(offset, kept.size()), limit);
    _log.debug(QStringLiteral("查询设备 %1 的未接收消息，共 %2 条，返回第 %3-%4 条")
                   .arg(receiverDeviceId)
                   .arg(kept.size())
                   .arg(offset + 1)
                   .arg(offset + page.size()));
    co_return page;
}

void MessageReadState::_mark(const QString &messageId, const QString &deviceId, qint64 timeMs, bool keepOlder)
{
    auto it = _readMarks.find(messageId);
    if (it == _readMarks.end()) {
        it = _readMarks.insert(messageId, {});
        _readOrder.append(messageId);
    }
    if (keepOlder && it->contains(deviceId))
        return;
    it->insert(deviceId, timeMs);
}

base::DateTime MessageReadState::_updateTimeOf(const AgentMessage &message)
{
    if (message.metadata && message.metadata->is_object()) {
        const auto it = message.metadata->find("updateTime");
        if (it != message.metadata->end() && it->is_string()) {
            if (auto parsed = base::DateTime::parse(base::fromStd(it->get<std::string>())))
                return *parsed;
        }
    }
    return message.createdAt;
}

} // namespace agent
