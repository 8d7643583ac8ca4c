/*
 * Receives the LAN messages addressed to this device and turns them into local effects: database
 * rows, unread counts, cached remote state, RPC calls and published events. A message that speaks
 * of an employee must first pass a sender check, which lets it through, queues it while the
 * employee's record is read, holds it, or drops it with a warning; other typed messages go
 * straight to a handler chosen by type. Work that touches the database runs in coroutines that
 * nobody awaits, so a handler can return before its writes are done. The collaborators arrive
 * through bind after construction and may be null, hence the checks before their use.
 */
#include "agent/src/device/impl/device_message_handler.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/device/device_form.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_notification_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/device/impl/employee_online_tracker.h"
#include "agent/src/device/impl/employee_placement.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/shared/chat_message.h"
#include "agent/src/shared/message_role.h"
#include "agent/src/utils/os_name.h"

#include "base/date_time.h"
#include "base/instance_map.h"

#include <QDateTime>
#include <QUuid>

namespace agent {

namespace {

// Absent content is parsed as "{}" and gives an empty object, so callers then find their keys
// missing. Content that parses to an array, a number or a string throws instead, which is why the
// callers run this inside their try blocks.
base::Json contentOf(const LanMessage &message)
{
    const base::Json decoded = message.decodedContent ? *message.decodedContent
                                                      : base::parseJson(message.content.value_or(QStringLiteral("{}")));
    if (!decoded.is_object())
        throw base::Error(QStringLiteral("content is not a JSON object"));
    return decoded;
}

// A missing key and a value of another type both give nullopt, so {"status": 5} reads the same as
// {}. An empty string counts as present; callers that care test for it themselves.
std::optional<QString> textOf(const base::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QString error(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

// These types carry an agent event as content and share one handler, which picks its case from the
// content's own "type" text, not from this enum. A new event type has to be added here too, or
// _dispatch drops it without a log line.
bool isAgentEventType(LanMessageType type)
{
    switch (type) {
    case LanMessageType::agentStatusChanged:
    case LanMessageType::agentMessageStatusChanged:
    case LanMessageType::agentMessageReadStatusChanged:
    case LanMessageType::toolCallStart:
    case LanMessageType::toolCallResult:
    case LanMessageType::agentPermissionChanged:
    case LanMessageType::agentSessionCleared:
    case LanMessageType::agentConfirmChanged:
    case LanMessageType::agentTodoChanged:
    case LanMessageType::agentSpecChanged:
    case LanMessageType::agentConfigChanged:
    case LanMessageType::agentTokenUsageUpdated: return true;
    default: return false;
    }
}

// `newer` over `known`, field by field: what `newer` leaves out stays as known.
LanDeviceInfo withKnown(const LanDeviceInfo &known, const LanDeviceInfo &newer)
{
    // Starting from the known record keeps its id, since no line below copies the id over.
    LanDeviceInfo merged = known;
    // An empty text counts as left out: with a known name "Desk", a newer name of "" leaves "Desk"
    // in place, so an update can replace a text but cannot erase it.
    const auto take = [](std::optional<QString> &into, const std::optional<QString> &from) {
        if (from && !from->isEmpty())
            into = from;
    };
    take(merged.name, newer.name);
    take(merged.ip, newer.ip);
    take(merged.type, newer.type);
    take(merged.os, newer.os);
    take(merged.osVersion, newer.osVersion);
    take(merged.appVersion, newer.appVersion);
    take(merged.platform, newer.platform);
    take(merged.deviceId, newer.deviceId);
    if (newer.connectedAtMicros)
        merged.connectedAtMicros = newer.connectedAtMicros;
    if (newer.employeeCount)
        merged.employeeCount = newer.employeeCount;
    // Once a device is known as host, a message that lacks the flag cannot take it away.
    merged.isHost = known.isHost || newer.isHost;
    // The status comes from the known record alone, whatever the newer one says. Only the online
    // and offline messages change whether a device counts as present.
    merged.status = known.status.value_or(QStringLiteral("online"));
    return merged;
}

} // namespace

// _held gets three callbacks: the test whether a sender may speak for an employee, what to do with
// a held message once that test passes, and what to do with one that is given up. They read _parts
// when called, so they follow a later bind.
DeviceMessageHandler::DeviceMessageHandler(DeviceServices services, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId), _services(services),
      _held(
          [this](const QString &employee, const QString &sender) { return _believes(employee, sender); },
          [this](const QString &employee, const LanMessage &message, const QString &) { _believed(employee, message); },
          [this](const QString &employee, const LanMessage &message, const QString &) { _ignore(message, employee); })
{
}

// Qt would drop this connection only in the QObject base destructor, after the members are
// destroyed. Cutting it here keeps a late employeePlaced from reaching a destroyed _held.
DeviceMessageHandler::~DeviceMessageHandler()
{
    QObject::disconnect(_placed);
}

// May be called again with other parts. The old tracker's connection goes first, otherwise its
// signals would keep triggering rechecks next to those of the new tracker.
void DeviceMessageHandler::bind(Collaborators parts)
{
    QObject::disconnect(_placed);
    _parts = parts;
    // A record of a move lets out at once what its device said before it came.
    if (_parts.tracker)
        _placed = connect(_parts.tracker, &EmployeeOnlineTracker::employeePlaced, this, [this] { _held.recheck(); });
}

// Handlers are kept per device id, and the factory supplies only the services. Whoever sets up the
// device still has to call bind before RPC, events or notifications have any effect.
DeviceMessageHandler &DeviceMessageHandler::getInstance(const QString &deviceId)
{
    return base::InstanceMap<DeviceMessageHandler>::get(
        deviceId, [&] { return new DeviceMessageHandler(DeviceServices::of(deviceId)); });
}

void DeviceMessageHandler::resetForTesting()
{
    base::InstanceMap<DeviceMessageHandler>::reset();
}

// An absent argument means "keep the present value", while an empty text does replace it. Both
// values are used in the reply to a device info request.
void DeviceMessageHandler::updateConfig(std::optional<QString> deviceName, std::optional<QString> topic)
{
    if (deviceName)
        _deviceName = std::move(deviceName);
    if (topic)
        _topic = std::move(topic);
}

// Null until a state holder is bound, so callers test the result each time instead of storing it.
AgentNotificationHub *DeviceMessageHandler::_hub() const
{
    return _parts.state ? &_parts.state->notificationHub() : nullptr;
}

// The state holder sees the message before any check, so its listeners also get messages that are
// later held or ignored. A message without a type ends here, which is what lets _dispatch
// dereference the type.
void DeviceMessageHandler::handleMessage(const LanMessage &message)
{
    if (_parts.state)
        _parts.state->publishLanMessage(message);
    if (!message.type)
        return;
    // A message that tells of an employee goes through the sender check even when the id is empty;
    // _admit then drops it with a warning.
    if (const std::optional<QString> employeeId = employeeToldOf(message)) {
        _admit(*employeeId, message);
        return;
    }
    _dispatch(message);
}

// The order of the checks matters. Waiting and held messages come first so that a later message
// cannot overtake an earlier one from the same sender; then come the cheap in-memory answers, and
// the database is read only when nothing known here places the employee.
void DeviceMessageHandler::_admit(const QString &employeeId, const LanMessage &message)
{
    const QString from = message.fromId.value_or(QString());
    if (employeeId.isEmpty() || from.isEmpty()) {
        _ignore(message, employeeId);
        return;
    }
    // Behind the ones still waiting for the employee's record, in order.
    if (const auto waiting = _awaitingPlacement.find(employeeId); waiting != _awaitingPlacement.end()) {
        waiting->second.push_back(message);
        return;
    }
    // While earlier messages of this sender are held for the employee, new ones take the same path
    // even if the sender would be believed by now. They are let out together by the recheck.
    if (_held.holdsFrom(employeeId, from)) {
        _notItsDevice(employeeId, message);
        return;
    }
    // The host stamps every sender, so nobody else speaks as this device.
    if (from == _deviceId) {
        // Goes directly to _dispatch, so the turn runners are not told of this device's own
        // messages as they are of a believed peer's.
        _dispatch(message);
        return;
    }
    if (_believes(employeeId, from)) {
        _believed(employeeId, message);
        return;
    }
    // _believes has already said no, so a placement known here must name a device other than the
    // sender. There is no point in reading the database for it.
    if (_parts.tracker && _parts.tracker->deviceOfEmployee(employeeId)) {
        _notItsDevice(employeeId, message);
        return;
    }
    // The entry in the map also marks that a read is under way: later messages for the employee
    // join the queue and start no second read. It has to exist before the coroutine starts,
    // because that runs at once and may finish without suspending, and it takes the queue out at
    // its end.
    _awaitingPlacement[employeeId].push_back(message);
    _resolvePlacement(employeeId);
}

// Two sources are enough on their own: the device is running a turn for the employee, or the
// tracker places the employee on it. Without agents and tracker nobody is believed.
bool DeviceMessageHandler::_believes(const QString &employeeId, const QString &sender) const
{
    if (_parts.agents && _parts.agents->turnRunners().runs(employeeId, sender))
        return true;
    const auto device = _parts.tracker ? _parts.tracker->deviceOfEmployee(employeeId) : std::nullopt;
    return device && *device == sender;
}

// Reached from the direct check, from a finished placement read and from _held when it releases a
// message. The turn runners hear of the message before its handler acts on it.
void DeviceMessageHandler::_believed(const QString &employeeId, const LanMessage &message)
{
    if (_parts.agents)
        _parts.agents->turnRunners().heard(employeeId, message.fromId.value_or(QString()), message);
    _dispatch(message);
}

// A device that read another device's employee may say so, and such a report is handled at once in
// a reduced form. Other messages are held in case a record of a move follows; if hold refuses one,
// it is dropped with a warning.
void DeviceMessageHandler::_notItsDevice(const QString &employeeId, const LanMessage &message)
{
    if (isReadReportOfItsSender(message)) {
        _fromAnotherDevice(message, employeeId);
        return;
    }
    if (!_held.hold(employeeId, message))
        _ignore(message, employeeId);
}

// Takes the id by value because the caller's reference may be gone once the coroutine has
// suspended.
QCoro::Task<void> DeviceMessageHandler::_resolvePlacement(QString employeeId)
{
    QPointer<DeviceMessageHandler> self(this);
    // Stays empty when the employee is not stored or the read fails. The queue is still worked off
    // then, and only _believes can speak for a sender.
    QString device;
    try {
        // A deleted employee's late words still come from its own device.
        if (const auto stored = co_await _services.employees.getEmployeeIncludingDeleted(employeeId))
            device = deviceOfEmployee(*stored);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("read employee failed: ") + error(e));
    }
    // The handler may have been deleted during the read. The QPointer is then null and no member
    // may be touched, a pattern the other coroutines here repeat after their awaits.
    if (!self)
        co_return;
    // Taking the whole queue out first ends the waiting state, so messages that arrive from now on
    // go through the normal checks in _admit. It also keeps the list being walked independent of
    // changes to the map.
    auto waiting = _awaitingPlacement.extract(employeeId);
    if (waiting.empty())
        co_return;
    // The same questions as in _admit are asked again, since the answers may have changed during
    // the read. If the record names B and the queue is B1, C1, B2, then B1 and B2 are dispatched
    // in that order while C1 goes to _notItsDevice, unless C is believed for another reason.
    for (const LanMessage &message : waiting.mapped()) {
        const QString from = message.fromId.value_or(QString());
        if (from == _deviceId)
            _dispatch(message);
        else if (_held.holdsFrom(employeeId, from))
            _notItsDevice(employeeId, message);
        else if ((!device.isEmpty() && from == device) || _believes(employeeId, from))
            _believed(employeeId, message);
        else
            _notItsDevice(employeeId, message);
    }
}

void DeviceMessageHandler::_fromAnotherDevice(const LanMessage &message, const QString &employeeId)
{
    if (!isReadReportOfItsSender(message)) {
        _ignore(message, employeeId);
        return;
    }
    // Another device read the employee's messages: they are read here too,
    // but what its summary says of them is the employee's device's to tell.
    try {
        const base::Json content = contentOf(message);
        // Names the device passed on as the conversation's other side: the message's own field
        // wins, and the summary's device_id is used only when that is missing or empty. With
        // neither, the report is dropped silently.
        QString copies = textOf(content, "fromDeviceId").value_or(QString());
        if (const auto summary = content.find("summary"); copies.isEmpty() && summary != content.end())
            copies = textOf(*summary, "device_id").value_or(QString());
        if (copies.isEmpty())
            return;
        // The empty object has no readSeq, so the handler takes its mark-everything path and
        // recounts from the database. The unread number in the sender's summary is not used.
        _onReadStatusChanged(employeeId, copies, base::Json::object());
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleSessionSummaryChanged failed: ") + error(e));
    }
}

// Logs the type, the employee and the sender but not the content. The fallback to the text type
// only serves the log line when the type is absent.
void DeviceMessageHandler::_ignore(const LanMessage &message, const QString &employeeId)
{
    _log.warn(QStringLiteral("ignored ") + lanMessageTypeName(message.type.value_or(LanMessageType::text))
              + QStringLiteral(" of employee ") + (employeeId.isEmpty() ? QStringLiteral("(none)") : employeeId)
              + QStringLiteral(" sent by ") + message.fromId.value_or(QStringLiteral("(none)"))
              + QStringLiteral(": not the device it runs on"));
}

// Needs message.type to be set, which handleMessage ensures before a message can be queued, held
// or sent here. A type matched by no branch is dropped without a log line. Handlers that are
// coroutines are started and not awaited.
void DeviceMessageHandler::_dispatch(const LanMessage &message)
{
    const LanMessageType type = *message.type;
    if (type == LanMessageType::rpcRequest)
        _handleRpcRequest(message);
    else if (type == LanMessageType::rpcResponse || type == LanMessageType::rpcError
             || type == LanMessageType::rpcStreamChunk || type == LanMessageType::rpcStreamEnd)
        _handleRpcReply(message);
    else if (isAgentEventType(type))
        _handleAgentEvent(message);
    else if (type == LanMessageType::agentMessageReadStatus || type == LanMessageType::agentSessionSummaryChanged)
        _handleSessionSummaryChanged(message);
    else if (type == LanMessageType::agentUnreceivedMessagesBatch)
        _handleUnreceivedMessagesBatch(message);
    else if (type == LanMessageType::system)
        _handleSystemMessage(message);
    else if (type == LanMessageType::deviceOnline || type == LanMessageType::deviceOffline
             || type == LanMessageType::deviceInfoChanged || type == LanMessageType::deviceInfoResponse)
        _handleDeviceEventMessage(message);
    else if (type == LanMessageType::file)
        _handleFileMessage(message);
    else if (type == LanMessageType::deviceInfoRequest)
        _handleDeviceInfoRequest(message);
}

void DeviceMessageHandler::_handleRpcRequest(const LanMessage &message)
{
    if (!_parts.rpc)
        return;
    try {
        const base::Json content = contentOf(message);
        const auto payload = content.find("payload");
        // A missing payload, or one that is not an object, becomes an empty object, so the RPC
        // side still gets the request and can answer it.
        const base::Json params = payload != content.end() && payload->is_object() ? *payload : base::Json::object();
        _parts.rpc->handleRpcRequest(params, message.fromId.value_or(QString()));
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleRpcRequest failed: ") + error(e));
    }
}

void DeviceMessageHandler::_handleRpcReply(const LanMessage &message)
{
    if (!_parts.rpc)
        return;
    const LanMessageType type = *message.type;
    try {
        const base::Json content = contentOf(message);
        const auto payload = content.find("payload");
        // Unlike a request, a reply without a payload object is passed on as its whole content, so
        // replies with their fields at the top level are understood as well.
        _parts.rpc->handleRpcReply(type, payload != content.end() && payload->is_object() ? *payload : content,
                                   message.fromId.value_or(QString()));
    } catch (const std::exception &e) {
        const QString prefix = type == LanMessageType::rpcResponse      ? QStringLiteral("handleRpcResponse failed: ")
                               : type == LanMessageType::rpcError       ? QStringLiteral("handleRpcError failed: ")
                               : type == LanMessageType::rpcStreamChunk ? QStringLiteral("handleStreamChunk failed: ")
                                                                        : QStringLiteral("handleStreamEnd failed: ");
        _log.debug(prefix + error(e));
    }
}

// Answers only the asking device, by setting toDeviceId to its id. Without a connected client the
// request is dropped and nothing is queued for later.
void DeviceMessageHandler::_handleDeviceInfoRequest(const LanMessage &message)
{
    LanClientServiceImpl *client = _parts.connection ? _parts.connection->lanClient() : nullptr;
    if (!client || !client->isConnected())
        return;
    LanDeviceInfo info;
    info.id = _deviceId;
    // May be unset. A receiver that merges as withKnown does then keeps the name it already had.
    info.name = _deviceName;
    const DeviceForm form = thisDeviceForm();
    info.type = form.type;
    info.os = thisSystemName();
    info.platform = form.platform;
    info.status = QStringLiteral("online");
    LanMessage reply = LanMessage::make(LanMessageType::deviceInfoResponse);
    reply.fromId = _deviceId;
    reply.fromName = _deviceName;
    reply.toDeviceId = message.fromId;
    reply.content = QString::fromStdString(info.toMap().dump());
    reply.topic = _topic;
    client->sendLanMessage(std::move(reply));
}

// The test for an empty sender matters when the client's host id is empty too: without it, a
// message without a sender would match.
bool DeviceMessageHandler::_isFromHost(const LanMessage &message) const
{
    const LanClientServiceImpl *client = _parts.connection ? _parts.connection->lanClient() : nullptr;
    const QString from = message.fromId.value_or(QString());
    return client && !from.isEmpty() && from == client->hostId();
}

// Updates the collaborators first and publishes the event last, so a listener that reacts to the
// event finds their calls already made. A message refused on the way publishes nothing.
void DeviceMessageHandler::_handleDeviceEventMessage(const LanMessage &message)
{
    try {
        LanDeviceInfo info = LanDeviceInfo::fromMap(contentOf(message));
        // A device comes and goes by the host's news of its link or by its own
        // word; a host that still relays another peer's claim is not believed.
        const bool comingOrGoing = message.type == LanMessageType::deviceOnline
                                   || message.type == LanMessageType::deviceOffline;
        // For an offline message about B, the sender may be B or the host. The same message sent
        // by C is logged and dropped, and so is one without a sender, since an absent id equals no
        // device id.
        if (comingOrGoing && message.fromId != info.id && !_isFromHost(message)) {
            _log.warn(QStringLiteral("ignored ") + lanMessageTypeName(*message.type) + QStringLiteral(" of ") + info.id
                      + QStringLiteral(" sent by ") + message.fromId.value_or(QString()));
            return;
        }
        DeviceEventType type = DeviceEventType::infoChanged;
        if (message.type == LanMessageType::deviceOnline) {
            type = DeviceEventType::online;
            if (_parts.connection)
                _parts.connection->markDeviceBack(info.id);
            if (_parts.registry) {
                // The cache entry is set to "online" on a copy, whatever status the message
                // carries; info itself is left alone for the event built below.
                LanDeviceInfo online = info;
                online.status = QStringLiteral("online");
                _parts.registry->updateDeviceCache(info.id, online);
            }
            if (_parts.tracker)
                _parts.tracker->refreshEmployeeOnlineStates();
            if (_parts.dataSync)
                _parts.dataSync->pullAfterDeviceCameOnline(info.id);
        } else if (message.type == LanMessageType::deviceOffline) {
            // Departure undoes the parts one by one: pending calls to the device fail instead of
            // waiting on, its cache entry goes, its employees are marked offline and the turn
            // runners are told. With the entry gone, a late info message from the device is
            // refused by the cached check below.
            type = DeviceEventType::offline;
            if (_parts.connection)
                _parts.connection->failCallsTo(info.id);
            if (_parts.registry)
                _parts.registry->removeDeviceCache(info.id);
            if (_parts.tracker)
                _parts.tracker->markDeviceEmployeesOffline(info.id);
            if (_parts.agents)
                _parts.agents->turnRunners().deviceGone(info.id);
        } else if (_parts.registry) {
            // An answer or a change refreshes only a device known online here:
            // one that left meanwhile is not brought back as online, and what
            // the message leaves out (a device without a name of its own) keeps
            // what was known, such as the name the host registered.
            // The host stamps the sender's proved id: a device speaks only of itself.
            const auto cached = _parts.registry->getDeviceCache(info.id);
            if (!cached || message.fromId != info.id)
                return;
            // info is replaced by the merged record, so the published event carries the known
            // values as well and not only what the message named.
            info = withKnown(*cached, info);
            _parts.registry->updateDeviceCache(info.id, info);
        }
        DeviceEvent event;
        event.type = type;
        event.device = info;
        // An offline event says "offline" even if the message's own status differs. The other
        // kinds keep the status they have and use "online" when there is none.
        event.device.status = type == DeviceEventType::offline ? QStringLiteral("offline")
                                                               : info.status.value_or(QStringLiteral("online"));
        // The time is the message's own, not the moment it is handled here.
        event.timestamp = message.timestampMs();
        if (_parts.state)
            _parts.state->publishDeviceEvent(event);
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleDeviceEventMessage failed: ") + error(e));
    }
}

void DeviceMessageHandler::_handleSystemMessage(const LanMessage &message)
{
    // Status lines of this device's link and the host's notices carry no
    // sender; a peer's text relayed by an older host does.
    if (!message.fromId.value_or(QString()).isEmpty() && !_isFromHost(message))
        return;
    const QString text = message.content.value_or(QString());
    // This text must match exactly, while the reconnect notice below only has to contain its
    // phrase. Both are compared as literal text, so a change of wording where they are produced
    // would silently stop the reaction here.
    if (text == QLatin1String("kicked:duplicate_login")) {
        if (_parts.state)
            _parts.state->publishConnectionState(DeviceConnectionState::disconnected);
    } else if (text.contains(QStringLiteral("重连成功"))) {
        if (_parts.state)
            _parts.state->publishConnectionState(DeviceConnectionState::connected);
        // The device registers itself again before the refresh starts, since the refresh asks for
        // the list of devices.
        if (_parts.registry)
            _parts.registry->sendDeviceRegistration();
        _refreshAfterReconnect();
    }
}

// The employee states are refreshed after the device list, whether that succeeded or failed; a
// failure is only logged. Without a registry the first step is skipped.
QCoro::Task<void> DeviceMessageHandler::_refreshAfterReconnect()
{
    QPointer<DeviceMessageHandler> self(this);
    if (_parts.registry) {
        try {
            co_await _parts.registry->refreshDeviceList();
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("refreshDeviceList failed, falling back to refreshEmployeeOnlineStates: ")
                           + error(e));
        }
        if (!self)
            co_return;
    }
    if (_parts.tracker)
        _parts.tracker->refreshEmployeeOnlineStates();
}

void DeviceMessageHandler::_handleUnreceivedMessagesBatch(const LanMessage &message)
{
    try {
        const base::Json content = contentOf(message);
        const auto employeeId = textOf(content, "employeeId");
        const auto messages = content.find("messages");
        // An empty array is treated like a missing one, so the agent manager is not called when
        // there is nothing to deliver.
        if (!employeeId || messages == content.end() || !messages->is_array() || messages->empty() || !_parts.agents)
            return;
        QList<base::Json> list;
        for (const base::Json &m : *messages)
            list.append(m);
        _parts.agents->onUnreceivedMessagesBatch(*employeeId, message.fromId.value_or(QString()), list);
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleUnreceivedMessagesBatch failed: ") + error(e));
    }
}

// Uses one route or the other. As the state holder republishes the agent manager's stream, sending
// on both would show its listeners the event twice. The state holder is addressed directly only
// when no agent manager is bound.
void DeviceMessageHandler::_publishAgentEvent(const AgentEvent &event)
{
    // Remote proxies listen on the agent manager's stream, which the state holder republishes.
    if (_parts.agents)
        emit _parts.agents->agentEvents().onAgentEvent(event);
    else if (_parts.state)
        _parts.state->publishAgentEvent(event);
}

// Feeds a message made from a remote event to the notification hub and to the latest-message
// cache. Neither call writes to the message store directly; the events are notices, not the stored
// conversation.
void DeviceMessageHandler::_remoteMessage(const QString &employeeId, const QString &from, const AgentMessage &message)
{
    if (AgentNotificationHub *hub = _hub())
        hub->onRemoteMessage(employeeId, from, message);
    if (_parts.notifications)
        _parts.notifications->updateLatestMessageCache(employeeId, from, message);
}

// Serves both the read status and the summary message types. The event is published at once from
// the received JSON, before the row is stored, so its listeners cannot rely on the database being
// up to date.
void DeviceMessageHandler::_handleSessionSummaryChanged(const LanMessage &message)
{
    try {
        const base::Json content = contentOf(message);
        const auto employeeId = textOf(content, "employeeId");
        const auto from = message.fromId;
        const auto summary = content.find("summary");
        // Skips this device's own messages and reports whose reader is this device, as their
        // effect has already happened here. With this device as A, a summary from B with
        // readerDeviceId A is dropped, while one with reader C or no reader goes on.
        if (!employeeId || !from || *from == _deviceId || textOf(content, "readerDeviceId") == _deviceId
            || summary == content.end() || !summary->is_object())
            return;
        // The summary is the one the message names: a device speaks only of its own employees.
        if (SessionSummaryEntity::fromMap(*summary).employeeId != *employeeId) {
            _ignore(message, *employeeId);
            return;
        }
        AgentEvent event;
        event.type = AgentEventType::sessionSummaryChanged;
        event.data = base::Json{{"summary", *summary}};
        event.employeeId = employeeId;
        event.fromDeviceId = from;
        _publishAgentEvent(event);
        _storeSessionSummary(*employeeId, *from, *summary);
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleSessionSummaryChanged failed: ") + error(e));
    }
}

// Arguments are taken by value, since the caller's JSON is gone by the time the write resumes. The
// summary is stored under the device it names itself, unlike in _onRemoteSummary, which stores it
// as this device's view.
QCoro::Task<void> DeviceMessageHandler::_storeSessionSummary(QString employeeId, QString from, base::Json map)
{
    QPointer<DeviceMessageHandler> self(this);
    try {
        const SessionSummaryEntity summary = SessionSummaryEntity::fromMap(map);
        co_await SessionSummaryStore(_services.database).upsertFromRemote(summary);
        if (!self)
            co_return;
        AgentNotificationHub *hub = _hub();
        if (!hub)
            co_return;
        // Runs after the upsert has finished, so the hub adjusts its count when the row is already
        // in the database. The later getUnreadCount then reads the hub's adjusted value.
        hub->adjustUnreadCountFromDb(int(summary.unreadCount), employeeId);
        if (summary.hasLatestMessage())
            hub->onLatestMessageUpdated(employeeId, DeviceNotificationManager::summaryToAgentMessage(summary),
                                        hub->getUnreadCount(employeeId, from));
        // The pending flags only raise a notice. A summary without them clears nothing here.
        if (summary.hasPendingPermission())
            hub->onPermissionPending(employeeId);
        if (summary.hasPendingConfirm())
            hub->onConfirmPending(employeeId);
        _log.debug(QStringLiteral("收到会话摘要广播: employeeId=") + employeeId + QStringLiteral(", unread=")
                   + QString::number(summary.unreadCount));
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("handleSessionSummaryChanged failed: ") + error(e));
    }
}

// Works in two stages: the event is published for listeners, then it is applied to local state
// case by case. Events from this device are published too, but most cases act only on remote ones,
// as the local side has made its change itself.
void DeviceMessageHandler::_handleAgentEvent(const LanMessage &message)
{
    try {
        const base::Json content = contentOf(message);
        AgentEvent event;
        event.type = agentEventTypeFromString(textOf(content, "type").value_or(QString()));
        const auto data = content.find("data");
        // The data is an object from here on, so the cases can look up keys without testing its
        // kind again.
        event.data = data != content.end() && data->is_object() ? *data : base::Json::object();
        event.employeeId = textOf(content, "employeeId");
        event.fromDeviceId = message.fromId;
        // A to-do or spec event for employee e1 whose record names e2 is dropped before it is
        // published or stored. Events without such a record give nullopt and pass.
        if (const auto about = _recordEmployee(event); about && *about != event.employeeId) {
            _ignore(message, event.employeeId.value_or(QString()));
            return;
        }
        _publishAgentEvent(event);
        // An event without an employee or sender has been published by now, but there is nothing
        // to apply it to.
        if (!event.employeeId || !event.fromDeviceId)
            return;
        const QString employeeId = *event.employeeId;
        const QString from = *event.fromDeviceId;
        const bool remote = from != _deviceId;
        const base::Json &d = event.data;
        CachedAgentProxy *proxy = _parts.agents ? _parts.agents->getAgentProxy(employeeId) : nullptr;
        switch (event.type) {
        // Start and result are a pair that adds and removes the same id, so the proxy knows which
        // remote calls are still open. Without an id or a proxy nothing is tracked.
        case AgentEventType::toolCallStart:
            if (const auto id = textOf(d, "toolCallId"); id && proxy)
                proxy->addRemoteCallingToolId(*id);
            break;
        case AgentEventType::toolCallResult:
            if (const auto id = textOf(d, "toolCallId"); id && proxy)
                proxy->removeRemoteCallingToolId(*id);
            break;
        case AgentEventType::messageStatusChanged: {
            const QString status = textOf(d, "status").value_or(QString());
            const auto messageId = textOf(d, "messageId");
            const bool completed = status == QLatin1String("completed");
            // A queued message is shown only if the event brings its text; a completed one is
            // passed on even without content. Other statuses, such as a partial progress state,
            // end at the check below.
            const bool queued = status == QLatin1String("queued")
                                && !textOf(d, "content").value_or(QString()).isEmpty();
            if (!messageId || !remote || !(completed || queued))
                break;
            AgentMessage m;
            m.id = *messageId;
            // With no role given, a completed message is taken as the assistant's answer and a
            // queued one as the user's input.
            m.role = textOf(d, "role").value_or(completed ? QStringLiteral("assistant") : QStringLiteral("user"));
            m.type = textOf(d, "type").value_or(QStringLiteral("text"));
            m.content = textOf(d, "content");
            // This is the arrival time on this device, not the time the message was written.
            m.createdAt = base::DateTime::now();
            m.metadata = d;
            m.status = status;
            _remoteMessage(employeeId, from, m);
            break;
        }
        case AgentEventType::agentStatusChanged:
            if (textOf(d, "status"))
                _onAgentStatusChanged(employeeId, from, d);
            break;
        // Needs a named reader other than this device. A report without a reader is published but
        // changes no counts.
        case AgentEventType::messageReadStatusChanged:
            if (const auto reader = textOf(d, "readerDeviceId"); reader && *reader != _deviceId)
                _onReadStatusChanged(employeeId, from, d);
            break;
        case AgentEventType::sessionSummaryChanged:
            if (const auto summary = d.find("summary"); remote && summary != d.end() && summary->is_object())
                _onRemoteSummary(employeeId, *summary);
            break;
        // Counts and the latest message are reset at once so the display empties immediately;
        // deleting the rows and syncing follow in a coroutine.
        case AgentEventType::sessionCleared:
            if (remote) {
                if (AgentNotificationHub *hub = _hub())
                    hub->markAllAsRead(employeeId);
                if (_parts.notifications)
                    _parts.notifications->clearLatestMessageCache(employeeId);
                _syncAfterSessionCleared(employeeId);
            }
            break;
        case AgentEventType::configChanged:
            if (remote)
                _handleConfigChangedEvent(employeeId, from, d);
            break;
        case AgentEventType::specChanged:
        case AgentEventType::todoTopicChanged:
        case AgentEventType::todoTaskItemChanged:
            if (remote)
                _handleRecordChangedEvent(event.type, employeeId, from, d);
            break;
        default: break;
        }
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("handleAgentEvent failed: ") + error(e));
    }
}

// Gives nullopt when the event kind has no record or carries none as an object, and an empty text
// when the record names no employee. The caller compares that text with the event's employee, so a
// record without an owner is refused rather than passed.
std::optional<QString> DeviceMessageHandler::_recordEmployee(const AgentEvent &event)
{
    // A to-do or spec is of the employee whose event carries it: a device
    // tells only of the records of its own employees.
    const char *key = event.type == AgentEventType::todoTopicChanged      ? "topic"
                      : event.type == AgentEventType::todoTaskItemChanged ? "taskItem"
                      : event.type == AgentEventType::specChanged         ? "spec"
                                                                          : nullptr;
    // The null key for other kinds must not reach find, so it is turned directly into "not found".
    const auto record = key ? event.data.find(key) : event.data.end();
    if (record == event.data.end() || !record->is_object())
        return std::nullopt;
    return textOf(*record, "employeeId").value_or(QString());
}

// Nothing is awaited in here, so the body runs to its end within the call and needs no guard
// against the handler being deleted; the closing co_return is what makes it a coroutine.
QCoro::Task<void> DeviceMessageHandler::_onAgentStatusChanged(QString employeeId, QString from, base::Json data)
{
    const QString status = textOf(data, "status").value_or(QString());
    if (AgentNotificationHub *hub = _hub())
        hub->onAgentStatusChanged(employeeId, status);
    if (CachedAgentProxy *proxy = _parts.agents ? _parts.agents->getAgentProxy(employeeId) : nullptr) {
        if (status == QLatin1String("idle")) {
            proxy->updateRemoteStateCache(std::nullopt, std::nullopt, true, true);
        } else {
            // The two optionals tell "not mentioned" from "none". If the event lacks
            // currentProcessingMessageId, the outer one stays unset; if it is null, the outer one
            // is set and holds nullopt; "m1" gives a set value of m1.
            std::optional<std::optional<QString>> processing;
            if (const auto it = data.find("currentProcessingMessageId"); it != data.end())
                processing = it->is_string() ? std::optional<QString>(QString::fromStdString(it->get<std::string>()))
                                             : std::nullopt;
            // Unset means the event said nothing of the queue, while an empty array gives a set,
            // empty list. Entries that are not texts are skipped: ["a", 5, "b"] becomes a and b.
            std::optional<QStringList> queued;
            if (const auto it = data.find("queuedMessageIds"); it != data.end() && it->is_array()) {
                queued = QStringList();
                for (const base::Json &id : *it)
                    if (id.is_string())
                        queued->append(QString::fromStdString(id.get<std::string>()));
            }
            proxy->updateRemoteStateCache(processing, queued);
        }
    }
    // A permission wait on another device is turned into a message so that it reaches the user
    // through the normal notification path. This device's own waits are left out.
    if (status == QLatin1String("waitingPermission") && from != _deviceId) {
        AgentMessage m;
        // The request id keeps the message id stable: request "7" gives "perm_7" however often the
        // event arrives. Only without one does the clock make the id, and then a repeat gets a
        // different one.
        m.id = QStringLiteral("perm_")
               + textOf(data, "requestId").value_or(QString::number(QDateTime::currentMSecsSinceEpoch()));
        m.role = QStringLiteral("assistant");
        m.type = QStringLiteral("permission");
        m.content = textOf(data, "description").value_or(QStringLiteral("等待权限确认"));
        m.createdAt = base::DateTime::now();
        // The whole event data travels along as permissionRequest, so the fields of the request
        // stay available to whoever shows it.
        m.metadata = base::Json{{"isPermissionRequest", true}, {"permissionRequest", data}};
        _remoteMessage(employeeId, from, m);
    }
    co_return;
}

// Two ways to mark as read. Without an integer readSeq the whole conversation with the given
// device is marked; with one, marking goes by sequence number in the messages and in the summary.
// Both end by setting the hub to a count obtained from the database.
QCoro::Task<void> DeviceMessageHandler::_onReadStatusChanged(QString employeeId, QString from, base::Json data)
{
    QPointer<DeviceMessageHandler> self(this);
    try {
        const auto seq = data.find("readSeq");
        if (seq == data.end() || !seq->is_number_integer()) {
            // The hub shows zero unread at once, before the slower database update. The count
            // restored afterwards corrects it if something is still unread.
            if (AgentNotificationHub *hub = _hub())
                hub->markAllAsRead(employeeId, from);
            if (!_parts.notifications)
                co_return;
            const int count = co_await _parts.notifications->markMessagesAsReadInDb(employeeId, from);
            // A negative count is not passed to the hub, which then keeps its present number.
            if (self && count >= 0)
                if (AgentNotificationHub *hub = _hub())
                    hub->restoreUnreadCount(count, employeeId);
            co_return;
        }
        const qint64 readSeq = seq->get<qint64>();
        const QString device = _deviceId;
        MessageStoreServiceImpl &messages = _services.messages;
        co_await messages.markAsReadBySeqInDb(device, employeeId, readSeq);
        co_await SessionSummaryStore(_services.database).markAsReadBySeq(employeeId, readSeq, device);
        // Counted only after both writes are finished. With a readSeq of 40, messages with higher
        // numbers may still be unread, so the number is read back instead of being set to zero.
        const qint64 count = co_await messages.getUnreadCount(device, employeeId);
        if (!self)
            co_return;
        if (AgentNotificationHub *hub = _hub())
            hub->restoreUnreadCount(int(count), employeeId);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("handleAgentEvent failed: ") + error(e));
    }
}

// Applies a remote summary to this device's own row. The pending requests are left out of the row
// but still raise notices in the hub, so they are announced without being kept as this device's
// own.
QCoro::Task<void> DeviceMessageHandler::_onRemoteSummary(QString employeeId, base::Json map)
{
    QPointer<DeviceMessageHandler> self(this);
    try {
        const SessionSummaryEntity received = SessionSummaryEntity::fromMap(map);
        // Stored as this device's view of the conversation, without the sender's pending requests.
        SessionSummaryEntity mine;
        // The employee is the one of the event, not the one named inside the summary, and the
        // device is this one. That places the row under this device's key even though another
        // device sent it.
        mine.employeeId = employeeId;
        mine.deviceId = _deviceId;
        mine.unreadCount = received.unreadCount;
        mine.lastMsgId = received.lastMsgId;
        mine.lastMsgRole = received.lastMsgRole;
        mine.lastMsgContent = received.lastMsgContent;
        mine.lastMsgTime = received.lastMsgTime;
        mine.lastMsgSeq = received.lastMsgSeq;
        mine.updateTime = received.updateTime;
        co_await SessionSummaryStore(_services.database).upsertFromRemote(mine);
        if (!self)
            co_return;
        if (AgentNotificationHub *hub = _hub()) {
            hub->adjustUnreadCountFromDb(int(received.unreadCount), employeeId);
            if (received.hasPendingPermission())
                hub->onPermissionPending(employeeId);
            if (received.hasPendingConfirm())
                hub->onConfirmPending(employeeId);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("handleAgentEvent failed: ") + error(e));
    }
}

// Clears the local copy after a remote clear and then fetches what the remote side has now. A
// failure in any step is logged as an error and leaves the later steps undone.
QCoro::Task<void> DeviceMessageHandler::_syncAfterSessionCleared(QString employeeId)
{
    QPointer<DeviceMessageHandler> self(this);
    const QString device = _deviceId;
    try {
        MessageStoreServiceImpl &messages = _services.messages;
        // Must be read before the deletion, since the deleted rows are where the highest number
        // comes from.
        const qint64 maxSeq = co_await messages.getMaxSeq(device, employeeId);
        co_await messages.deleteMessages(device, employeeId);
        // With a highest number of 120 the watermark becomes 120, so the sync does not start again
        // from the cleared messages. At zero there was nothing to step over and the stored
        // watermark stays as it is.
        if (maxSeq > 0)
            co_await SyncWatermarkStore(_services.database).resetLastSeq(employeeId, maxSeq, device);
        if (!self)
            co_return;
        _log.info(QStringLiteral("会话清空后本地消息已清除，水位线已重置为 ") + QString::number(maxSeq)
                  + QStringLiteral(": employeeId=") + employeeId);
        // Without a proxy for the employee the work ends with the cleared rows and the watermark;
        // no proxy means no sync from here.
        if (CachedAgentProxy *proxy = _parts.agents ? _parts.agents->getAgentProxy(employeeId) : nullptr) {
            QPointer<CachedAgentProxy> guard(proxy);
            co_await proxy->syncWithRemote();
            if (self)
                _log.info(QStringLiteral("会话清空后增量同步完成(已有proxy): employeeId=") + employeeId);
        }
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("会话清空后增量同步失败: employeeId=") + employeeId + QStringLiteral(", ")
                       + error(e));
    }
}

// Only a provider change is written to the session store. Project, context and unknown kinds leave
// just a log line here; the event itself has already been published to the listeners.
QCoro::Task<void> DeviceMessageHandler::_handleConfigChangedEvent(QString employeeId, QString from, base::Json data)
{
    QPointer<DeviceMessageHandler> self(this);
    const QString configType = textOf(data, "configType").value_or(QString());
    _log.debug(QStringLiteral("处理远程配置变更: employeeId=") + employeeId + QStringLiteral(", configType=")
               + configType + QStringLiteral(", fromDevice=") + from);
    try {
        if (configType == QLatin1String("provider")) {
            const auto provider = data.find("providerConfig");
            if (provider != data.end() && provider->is_object()) {
                // The configuration is stored as JSON text under the employee and the sending
                // device, so it is kept apart from this device's own settings.
                co_await _services.sessions.updateDeviceConfig(employeeId, from,
                                                               QString::fromStdString(provider->dump()));
                if (self)
                    _log.info(QStringLiteral("远程 Provider 配置已写入本地 SessionStore: employeeId=") + employeeId);
            }
        } else if (configType == QLatin1String("project")) {
            _log.debug(QStringLiteral("远程项目配置变更，由 CachedAgentProxy 缓存处理"));
        } else if (configType == QLatin1String("context")) {
            _log.debug(QStringLiteral("远程上下文配置变更，由 CachedAgentProxy 缓存处理"));
        } else {
            _log.debug(QStringLiteral("远程配置变更类型 ") + configType + QStringLiteral(" 不需要写入 SessionStore"));
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("处理远程配置变更失败: ") + error(e));
    }
}

// Stores a to-do topic, task item or spec that another device changed. The caller has already
// checked that the record's employee is the event's. The action text is only logged: the record is
// upserted whatever it says.
QCoro::Task<void> DeviceMessageHandler::_handleRecordChangedEvent(AgentEventType type, QString employeeId, QString from,
                                                                  base::Json data)
{
    // Holds what differs between the three kinds: the JSON key of the record and the words for the
    // log lines.
    struct Texts
    {
        const char *key;
        QString name, missing, idLabel;
    };
    // The last branch stands for specs without testing for them. That holds because the caller
    // passes only these three event types; a fourth would be treated as a spec.
    const Texts texts =
        type == AgentEventType::todoTopicChanged
            ? Texts{"topic", QStringLiteral("TodoTopic"), QStringLiteral("topic"), QStringLiteral("topicId")}
        : type == AgentEventType::todoTaskItemChanged
            ? Texts{"taskItem", QStringLiteral("TodoTaskItem"), QStringLiteral("task item"), QStringLiteral("taskId")}
            : Texts{"spec", QStringLiteral("Spec"), QStringLiteral("spec"), QStringLiteral("specId")};
    QPointer<DeviceMessageHandler> self(this);
    const QString action = textOf(data, "action").value_or(QString());
    _log.debug(QStringLiteral("处理远程 ") + texts.name + QStringLiteral(" 变更: employeeId=") + employeeId
               + QStringLiteral(", action=") + action + QStringLiteral(", fromDevice=") + from);
    try {
        const auto record = data.find(texts.key);
        if (record == data.end() || !record->is_object()) {
            _log.debug(QStringLiteral("远程 ") + texts.name + QStringLiteral(" 变更事件无完整 ") + texts.missing
                       + QStringLiteral(" 数据: action=") + action);
            co_return;
        }
        DatabaseManager &db = _services.database;
        // Declared outside the branches so that one log line after the write can name the record
        // of any kind.
        QString id;
        if (type == AgentEventType::todoTopicChanged) {
            const TodoTopicEntity topic = TodoTopicEntity::fromMap(*record);
            id = topic.id;
            co_await TodoStore(db).upsertTopicFromRemote(topic);
        } else if (type == AgentEventType::todoTaskItemChanged) {
            const TodoTaskItemEntity item = TodoTaskItemEntity::fromMap(*record);
            id = item.id;
            co_await TodoStore(db).upsertTaskItemFromRemote(item);
        } else {
            const SpecItemEntity spec = SpecItemEntity::fromMap(*record);
            id = spec.id;
            co_await SpecStore(db).upsertFromRemote(spec);
        }
        if (self)
            _log.info(QStringLiteral("远程 ") + texts.name + QStringLiteral(" 数据已写入本地: ") + texts.idLabel
                      + QStringLiteral("=") + id + QStringLiteral(", action=") + action);
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("处理远程 ") + texts.name + QStringLiteral(" 变更失败: ") + error(e));
    }
}

// Saves a chat message describing a file; the file's bytes are not fetched here. The message is
// taken by value because the coroutine uses it after the caller may have released it.
QCoro::Task<void> DeviceMessageHandler::_handleFileMessage(LanMessage message)
{
    const QString text = message.content.value_or(QString());
    if (text.isEmpty())
        co_return;
    QPointer<DeviceMessageHandler> self(this);
    // Lives outside the try block because the checks and the write below need it. A text that
    // cannot be parsed ends the work before it is used.
    FileMetaMessage meta;
    try {
        base::Json map = base::parseJson(text);
        if (!map.is_object())
            throw base::Error(QStringLiteral("not a JSON object"));
        // A missing or null sender field is filled in from the message before parsing. Such a file
        // then passes the later check that it names its own sender.
        if (!map.contains("fromDeviceId") || map["fromDeviceId"].is_null())
            map["fromDeviceId"] = base::toStd(message.fromId.value_or(QString()));
        meta = FileMetaMessage::fromJson(map);
    } catch (const std::exception &e) {
        _log.warn(QStringLiteral("解析文件元信息失败: ") + error(e));
        co_return;
    }
    // A file's name is the person's words: the log tells the file by its id and size.
    _log.info(QStringLiteral("收到文件元信息: fileId=") + meta.fileId + QStringLiteral(" (")
              + QString::number(meta.fileSize) + QStringLiteral(" bytes) from ") + message.fromId.value_or(QString())
              + QStringLiteral(" role=") + meta.role.value_or(QString()) + QStringLiteral(" employeeId=")
              + meta.employeeId.value_or(QString()));
    // Without both a role and an employee the file belongs to no conversation, so it is logged but
    // not stored.
    if (!meta.role || !meta.employeeId)
        co_return;
    // The file is fetched later from the device the message names: only the sender's own.
    if (meta.fromDeviceId != message.fromId.value_or(QString())) {
        _log.warn(QStringLiteral("文件元信息指向另一台设备，已忽略: fileId=") + meta.fileId + QStringLiteral(" from ")
                  + message.fromId.value_or(QString()));
        co_return;
    }
    try {
        // Two device ids go into the record: fromDeviceId is where the file lies, deviceId is this
        // device, which keeps the record.
        ChatMessage::FileFacts facts;
        facts.fileId = meta.fileId;
        facts.fileName = meta.fileName;
        facts.fileSize = meta.fileSize;
        facts.fileHash = meta.sha256;
        facts.filePath = meta.filePath;
        facts.fromDeviceId = meta.fromDeviceId;
        facts.mimeType = meta.mimeType;
        facts.deviceId = _deviceId;
        // Reusing the message's id gives the stored row the same id if the message comes again. A
        // message without one gets a new random id each time.
        const QString id = message.id.value_or(QUuid::createUuid().toString(QUuid::WithoutBraces));
        co_await _services.messages.addMessage(
            _deviceId, ChatMessage::file(id, *meta.employeeId, messageRoleFromString(*meta.role), facts));
        if (self)
            _log.debug(QStringLiteral("文件消息已持久化: fileId=") + meta.fileId);
    } catch (const std::exception &e) {
        if (self)
            _log.warn(QStringLiteral("文件消息持久化失败: ") + error(e));
    }
}

} // namespace agent
