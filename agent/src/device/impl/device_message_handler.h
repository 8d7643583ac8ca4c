#pragma once

#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/device/device_services.h"
#include "agent/src/entity/lan_message.h"
#include "agent/src/lan/held_employee_words.h"
#include "agent/src/utils/logger.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <map>
#include <optional>
#include <vector>

namespace agent {

class AgentNotificationHub;
class DataSyncManager;
class DeviceAgentManager;
class DeviceConnectionManager;
class DeviceNotificationManager;
class DeviceRegistry;
class DeviceStateHolder;
class EmployeeOnlineTracker;

// Where the RPC envelope of received messages goes: the caller and the server
// of the current link. Each answers false when it has none, and the message is dropped.
class RpcEnvelopeSink
{
public:
    virtual ~RpcEnvelopeSink() = default;
    virtual bool handleRpcRequest(const base::Json &payload, const QString &fromDeviceId) = 0;
    // For rpcResponse, rpcError, rpcStreamChunk and rpcStreamEnd, from the device the host stamped.
    virtual bool handleRpcReply(LanMessageType type, const base::Json &payload, const QString &fromDeviceId) = 0;
};

// Decides what this device does with every LAN message it receives: the RPC
// envelope, device events, other devices' agent events, device-info requests
// and file messages.
class DeviceMessageHandler final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceMessageHandler)

public:
    struct Collaborators
    {
        DeviceStateHolder *state = nullptr;
        DeviceConnectionManager *connection = nullptr;
        RpcEnvelopeSink *rpc = nullptr;
        DeviceNotificationManager *notifications = nullptr;
        DeviceAgentManager *agents = nullptr;
        DeviceRegistry *registry = nullptr;
        EmployeeOnlineTracker *tracker = nullptr;
        // Pulls from a device that comes online; none pulls nothing.
        DataSyncManager *dataSync = nullptr;
    };

    explicit DeviceMessageHandler(DeviceServices services, QObject *parent = nullptr);
    ~DeviceMessageHandler() override;

    static DeviceMessageHandler &getInstance(const QString &deviceId);
    static void resetForTesting();

    void bind(Collaborators parts);
    void updateConfig(std::optional<QString> deviceName, std::optional<QString> topic);
    void handleMessage(const LanMessage &message);
    HeldEmployeeWords &heldWords() { return _held; }

private:
    // What is said of an employee counts only from the device its agent runs
    // on (the sender the host stamps), from the device running the turn under
    // way, or from this device; until the employee's device is known here its
    // messages wait, in order, for the stored record.
    void _admit(const QString &employeeId, const LanMessage &message);
    QCoro::Task<void> _resolvePlacement(QString employeeId);
    bool _believes(const QString &employeeId, const QString &sender) const;
    // Taken: the turn runners learn of it, then it is handled.
    void _believed(const QString &employeeId, const LanMessage &message);
    // Said by a device the employee does not run on as known here: its own
    // reading is taken, anything else waits a while for a record of a move.
    void _notItsDevice(const QString &employeeId, const LanMessage &message);
    // Said by a device the employee does not run on: only its own reading is taken.
    void _fromAnotherDevice(const LanMessage &message, const QString &employeeId);
    void _ignore(const LanMessage &message, const QString &employeeId);
    void _dispatch(const LanMessage &message);
    void _handleRpcRequest(const LanMessage &message);
    void _handleRpcReply(const LanMessage &message);
    void _handleAgentEvent(const LanMessage &message);
    // The employee of the to-do or spec an event carries; nothing for events without one.
    static std::optional<QString> _recordEmployee(const AgentEvent &event);
    void _handleSessionSummaryChanged(const LanMessage &message);
    void _handleUnreceivedMessagesBatch(const LanMessage &message);
    void _handleSystemMessage(const LanMessage &message);
    void _handleDeviceEventMessage(const LanMessage &message);
    // Sent by the host of the current link itself, not relayed from a peer.
    bool _isFromHost(const LanMessage &message) const;
    QCoro::Task<void> _handleFileMessage(LanMessage message);
    void _handleDeviceInfoRequest(const LanMessage &message);

    QCoro::Task<void> _onAgentStatusChanged(QString employeeId, QString from, base::Json data);
    QCoro::Task<void> _onReadStatusChanged(QString employeeId, QString from, base::Json data);
    QCoro::Task<void> _onRemoteSummary(QString employeeId, base::Json summary);
    QCoro::Task<void> _storeSessionSummary(QString employeeId, QString from, base::Json summary);
    QCoro::Task<void> _syncAfterSessionCleared(QString employeeId);
    QCoro::Task<void> _handleConfigChangedEvent(QString employeeId, QString from, base::Json data);
    QCoro::Task<void> _handleRecordChangedEvent(AgentEventType type, QString employeeId, QString from, base::Json data);
    QCoro::Task<void> _refreshAfterReconnect();

    void _remoteMessage(const QString &employeeId, const QString &from, const AgentMessage &message);
    void _publishAgentEvent(const AgentEvent &event);
    AgentNotificationHub *_hub() const;

    QString _deviceId;
    DeviceServices _services;
    std::optional<QString> _deviceName;
    std::optional<QString> _topic;
    Collaborators _parts;
    std::map<QString, std::vector<LanMessage>> _awaitingPlacement;
    HeldEmployeeWords _held;
    QMetaObject::Connection _placed;
    Logger _log{QStringLiteral("DeviceMessageHandler")};
};

} // namespace agent
