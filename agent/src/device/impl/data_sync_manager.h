#pragma once

#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/device_services.h"
#include "agent/src/device/impl/device_events.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "agent/src/utils/logger.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace agent {

class DeviceAgentManager;
class DeviceConnectionManager;
class DeviceFileTransfer;
class DeviceRegistry;

// Keeps the employees, sessions, summaries, skills, projects, todos, specs and
// folder-skill files of one device in step with the other online devices:
// pulls through their host methods and merges, pushes single records, and
// deletes here while telling the others, also of skills deleted through their
// managers. It keeps no state between runs.
class DataSyncManager final : public QObject, public DeviceDataSync
{
public:
    using EventSink = std::function<void(const DataSyncEvent &event)>;
    // What a pull from the other devices brings.
    enum class Pull { employees, sessions, sessionSummaries, skills, globalSkills, projects, todos, specs };

    explicit DataSyncManager(DeviceServices services, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(DataSyncManager)

    const QString &deviceId() const { return _deviceId; }
    void setConnectionManager(DeviceConnectionManager *connection);
    void setRegistry(DeviceRegistry *registry);
    // Fetches folder skills; its skills folder is where they live here.
    void setFileTransfer(DeviceFileTransfer *transfer) { _fileTransfer = transfer; }
    void setAgentManager(DeviceAgentManager *agents);
    // Receives the events of pulls that changed something.
    void setEventSink(EventSink sink) { _sink = std::move(sink); }

    QCoro::Task<void> syncAllFromDevices() override;
    QCoro::Task<void> syncEmployeesFromDevices() override;
    QCoro::Task<void> syncSessionsFromDevices() override;
    QCoro::Task<void> syncSessionSummariesFromDevices() override;
    QCoro::Task<void> syncSkillsFromDevices() override;
    QCoro::Task<void> syncProjectsFromDevices() override;
    QCoro::Task<void> syncTodosFromDevices();
    QCoro::Task<void> syncSpecsFromDevices();
    QCoro::Task<void> syncFolderSkillFiles();
    QCoro::Task<std::optional<QString>> syncSingleFolderSkill(
        QString skillId, QString skillName, std::optional<QString> originName = std::nullopt) override;
    QCoro::Task<bool> syncEmployeeToDevice(QString employeeId, QString targetDeviceId) override;
    QCoro::Task<std::optional<AiEmployeeEntity>> syncEmployeeFromDevice(QString employeeId) override;
    QCoro::Task<void> broadcastEmployeeToAllDevices(QString employeeId) override;
    QCoro::Task<void> broadcastSkillToAllDevices(QString employeeId) override;
    QCoro::Task<void> broadcastGlobalSkillsToAllDevices() override;
    QCoro::Task<void> broadcastProjectToAllDevices(QString projectUuid) override;
    QCoro::Task<void> deleteSessionWithSync(QString employeeId) override;
    QCoro::Task<void> deleteProjectWithSync(QString projectUuid) override;
    QCoro::Task<void> deleteEmployeeWithSync(QString employeeId) override;

    // Another device came online: what it changed while it or this device was
    // away is pulled now, whichever of the two came back last. Events that
    // come while a run is under way make one more run after it.
    void pullAfterDeviceCameOnline(const QString &deviceId);

    // Pulls under way; the tests wait for the ones a connection starts.
    int runningPulls() const { return _runningPulls; }

private:
    bool _connected() const;
    QString _skillsDir() const;
    QCoro::Task<QStringList> _otherDevices();
    QCoro::Task<base::Json> _resultOf(QString device, QString method, base::Json params);
    QCoro::Task<void> _pushToAll(QString method, base::Json params, QString shortName);
    void _publish(DataSyncEvent event);

    // One pull from every other online device, as its row in the pull table says;
    // the ids it changed.
    QCoro::Task<QSet<QString>> _pull(Pull kind);
    QCoro::Task<void> _pullOnly(Pull kind);
    QCoro::Task<bool> _mergeAndSaveEmployee(AiEmployeeEntity stored, AiEmployeeEntity received);

    // A deleted global or employee skill (an MCP server is one) goes to the
    // online devices as soon as it is deleted here; on every connection all
    // such deletions go again, for the devices that were away meanwhile.
    void _watchSkillDeletions();
    QCoro::Task<void> _pushSkillDeletion(bool global, QString uuid);
    QCoro::Task<void> _pushSkillDeletions();
    QCoro::Task<void> _syncSessionDeleteToDevices(base::Json session);
    QCoro::Task<void> _syncProjectDeleteToDevices(base::Json project, QString projectUuid);
    QCoro::Task<void> _syncEmployeeDeleteToDevices(base::Json employee);
    QCoro::Task<void> _pullWhileDevicesComeOnline();
    QCoro::Task<void> _pullSkillsThenFolderFiles();

    QString _deviceId;
    DeviceServices _services;
    QPointer<DeviceConnectionManager> _connectionManager;
    QPointer<DeviceRegistry> _deviceRegistry;
    DeviceFileTransfer *_fileTransfer = nullptr;
    QPointer<DeviceAgentManager> _agentManager;
    EventSink _sink;
    Logger _log{QStringLiteral("DataSyncManager")};
    int _runningPulls = 0;
    bool _onlinePullRunning = false;
    bool _onlinePullAgain = false;
};

// The folder a folder skill named so lives in under the skills folder, or
// nothing when the name is not one plain folder name.
std::optional<QString> resolveDynamicFolderPath(const QString &skillsDir, const QString &skillName);

} // namespace agent
