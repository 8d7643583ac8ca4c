#pragma once

#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/data_sync_manager.h"
#include "agent/src/device/impl/file_access_roots.h"
#include "agent/src/device/impl/stale_partial_sweeper.h"
#include "agent/src/rpc/remote_call_server.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace agent {

class AgentImpl;
class DeviceDataSync;
class RpcStream;
struct AiEmployeeEntity;

// The agents of this device as the serving side sees them.
class LocalAgentSource
{
public:
    virtual ~LocalAgentSource() = default;
    // Finds or starts the employee's agent; throws when it cannot be made.
    virtual QCoro::Task<AgentImpl *> ensureLocalAgentForRpc(QString employeeId) = 0;
    // The running agent, or null; never starts one.
    virtual AgentImpl *getLocalAgent(const QString &employeeId) const = 0;
    virtual int localAgentCount() const = 0;
    // A peer changed the employee's permission rules; a running agent takes them up.
    virtual QCoro::Task<void> reloadPermissionConfig(QString employeeId, AiEmployeeEntity received);
    // Just before a turn a peer asked for: the agent takes up what its model is now.
    virtual QCoro::Task<void> prepareRemoteTurn(QString employeeId);
    // What the agent's reply has streamed in its current round, all of it
    // sent to the other devices before this returns; empty when none streams.
    virtual QString streamedReplyOf(const QString &employeeId);
};

// Where streamed file chunks go: the device's LAN connection.
class BinaryChannel
{
public:
    virtual ~BinaryChannel() = default;
    virtual bool isConnected() const = 0;
    virtual void sendBinaryMessage(const QByteArray &frame) = 0;
};

// What the host methods about this device itself need of its device client.
class DeviceSelf
{
public:
    virtual ~DeviceSelf() = default;
    virtual QCoro::Task<void> applyDeviceInfo(base::Json deviceInfo) = 0;
    // Throws what the application's provider throws; empty without one.
    virtual QCoro::Task<QList<base::Json>> localModelConfigs() = 0;
    // A device the LAN host lists as registered in this device's topic, so it
    // proved the pairing secret; never this device itself.
    virtual QCoro::Task<bool> isPairedPeer(QString deviceId) = 0;
    // Refetches the source device's model configurations and tells the listeners.
    virtual QCoro::Task<void> refreshRemoteModelConfigs(QString sourceDeviceId) = 0;
};

// The serving side of the methods other devices call on this device: one
// table of name -> handler per group; the RPC server only looks names up.
class DeviceRpcHandler final
{
public:
    using Handler = RemoteCallServer::Handler;
    using MethodTable = std::vector<std::pair<QString, Handler>>;
    using SenderMethodTable = std::vector<std::pair<QString, RemoteCallServer::SenderHandler>>;

    DeviceRpcHandler(DeviceServices services, LocalAgentSource &agents, QString skillsDir);
    ~DeviceRpcHandler();
    Q_DISABLE_COPY_MOVE(DeviceRpcHandler)

    const QString deviceId;

    // Fills a fresh server after each (re)connection.
    void registerAll(RemoteCallServer &server);

    MethodTable agentMethods();
    MethodTable fileMethods();
    MethodTable hostMethods();
    // Host methods whose answer depends on who asks.
    SenderMethodTable peerMethods();
    std::shared_ptr<RpcStream> readFileStream(base::Json params);

    FileAccessRoots &fileRoots() { return _fileRoots; }
    // What cut uploads into this device leave behind, removed once idle.
    StalePartialSweeper &partials() { return _partials; }
    // Reads the work folders of this device's employees into the roots; every
    // file method does it first, the stream uses the last reading.
    QCoro::Task<void> refreshWorkFolders();
    void setBinaryChannel(BinaryChannel *channel) { _binaryChannel = channel; }
    void setDeviceSelf(DeviceSelf *self) { _deviceSelf = self; }
    // Spreads an employee record changed by a provider or project call, and fetches
    // folder skills a peer announces; both are skipped without one.
    void setDataSync(DeviceDataSync *sync) { _dataSync = sync; }
    // The LAN host's address and port reported with transfer tickets.
    void setHostEndpoint(std::function<std::pair<QString, int>()> endpoint) { _hostEndpoint = std::move(endpoint); }

    const QString &skillsDir() const { return _skillsDir; }

    static QString formatFileSize(qint64 bytes);
    // Local ISO 8601 without zone: milliseconds always, microseconds when not zero.
    static QString formatModified(qint64 msecsSinceEpoch);

private:
    QCoro::Task<AgentImpl *> _agent(QString employeeId);
    MethodTable _fileMethodTable();

    DeviceServices _services;
    LocalAgentSource &_agents;
    QString _skillsDir;
    FileAccessRoots _fileRoots;
    StalePartialSweeper _partials;
    BinaryChannel *_binaryChannel = nullptr;
    DeviceSelf *_deviceSelf = nullptr;
    DeviceDataSync *_dataSync = nullptr;
    std::function<std::pair<QString, int>()> _hostEndpoint;
};

} // namespace agent
