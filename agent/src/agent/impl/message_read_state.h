#pragma once

#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/messages_read_status_result.h"
#include "agent/src/utils/logger.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace agent {

struct MessageReceiveInfo
{
    QString messageId;
    base::DateTime updateTime;
};

// The sequence queries, read state and receipt state of one agent's
// conversation. Read and receipt marks live in memory only, with the agent.
class MessageReadState final
{
public:
    using HistorySource = std::function<QCoro::Task<QList<AgentMessage>>()>;
    using EventSink = std::function<void(base::Json data)>;

    MessageReadState(QString deviceId, QString employeeId, HistorySource history, EventSink readStatusChanged);

    QCoro::Task<qint64> getMaxSeq(QString employeeId);
    QCoro::Task<qint64> getMinSeq(QString employeeId);
    QCoro::Task<QList<AgentMessage>> getMessagesAfterSeq(QString employeeId, qint64 lastSeq, int limit);
    QCoro::Task<void> markMessagesAsRead(QString readerDeviceId, QString employeeId,
                                         std::optional<QStringList> messageIds = std::nullopt);
    QCoro::Task<void> markMessagesAsReadBySeq(QString employeeId, qint64 readSeq, QString readerDeviceId);
    QCoro::Task<MessagesReadStatusResult> getMessagesReadStatus(QString deviceId, QString employeeId);
    void markMessagesAsReceived(const QList<MessageReceiveInfo> &receipts, const QString &receiverDeviceId);
    // Throws std::out_of_range for a negative offset or limit over a non-empty history.
    QCoro::Task<QList<AgentMessage>> getUnreceivedMessages(QString receiverDeviceId, int offset, int limit);

private:
    void _mark(const QString &messageId, const QString &deviceId, qint64 timeMs, bool keepOlder);
    static base::DateTime _updateTimeOf(const AgentMessage &message);

    QString _deviceId;
    QString _employeeId;
    HistorySource _history;
    EventSink _readStatusChanged;
    // Message id -> reader device -> marking time (ms); _readOrder keeps first-marked order.
    QHash<QString, QHash<QString, qint64>> _readMarks;
    QStringList _readOrder;
    // Message id -> receiving device -> update time of the version it has.
    QHash<QString, QHash<QString, base::DateTime>> _receivedMarks;
    Logger _log{QStringLiteral("AgentImpl")};
    // Expires with the state: a marking that outlives its agent stops at its next answer.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace agent
