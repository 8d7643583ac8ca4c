#pragma once

#include "agent/src/entity/lan_device_info.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "app/service/ai/ai_config_info.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class ModelSelectorController;
class ModelSelectorPeers;

// The "配置" tab of one employee: its basic fields, model and bound device.
// Every change stores a changed copy through the current space's device
// client (taken afresh each time), broadcasts it, hands it to the frame and
// reports by toast.
class EmployeeConfigController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeConfigController)

public:
    using EmployeeCallback = std::function<void(const agent::AiEmployeeEntity &)>;
    using PeersFactory = std::function<std::unique_ptr<ModelSelectorPeers>()>;

    explicit EmployeeConfigController(QString employeeId, QObject *parent = nullptr);
    explicit EmployeeConfigController(const agent::AiEmployeeEntity &employee, QObject *parent = nullptr);
    ~EmployeeConfigController() override;

    const QString &employeeId() const { return _employeeId; }
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    const std::optional<AIConfigInfo> &currentConfig() const { return _currentConfig; }
    const QList<agent::LanDeviceInfo> &lanDevices() const { return _lanDevices; }
    bool isLoadingDevices() const { return _isLoadingDevices; }
    // This device in the device layer: the current space's device client.
    QString localDeviceId() const;
    bool isEmployeeOnline() const;
    // Made on first use; lives as long as this controller.
    ModelSelectorController *modelSelectorController();

    void setOnEmployeeInfoUpdate(EmployeeCallback callback) { _onEmployeeInfoUpdate = std::move(callback); }
    void setEmployee(const agent::AiEmployeeEntity &employee);

    // The view's start: wires the model selector and loads.
    void onInit();
    // Takes over what the replaced controller held.
    void onReplace(EmployeeConfigController *replaced);
    // The frame's reload.
    void refreshData();
    QCoro::Task<void> loadEmployeeAndConfigs();
    QCoro::Task<void> loadConfigs();

    void updateModelConfig(AIConfigInfo config);
    // "name", "description" or "systemPrompt" with the trimmed new text.
    QCoro::Task<void> saveField(QString field, QString text);
    QCoro::Task<void> loadLanDevices();
    QString getDeviceSubtitle(const QString &deviceId) const;
    QCoro::Task<void> bindDevice(QString deviceId);

    // The selector's peers of the tests; none: the current space's.
    static void setSelectorPeersFactoryForTesting(PeersFactory factory);

Q_SIGNALS:
    void updateView();
    void toastRequested(const QString &text);

private:
    QCoro::Task<void> _loadEmployeeInfo();
    QCoro::Task<void> _applyChosenConfig(AIProviderConfig chosen);
    QCoro::Task<void> _saveModelConfig(AIConfigInfo config);
    // The stored copy, as the store reads it back.
    QCoro::Task<agent::AiEmployeeEntity> _store(agent::AiEmployeeEntity changed);
    QCoro::Task<void> _broadcastEmployee();
    void _handOver(const agent::AiEmployeeEntity &stored);
    std::function<void(const AIProviderConfig &)> _configChangedCallback();

    QString _employeeId;
    std::optional<agent::AiEmployeeEntity> _employee;
    std::optional<AIConfigInfo> _currentConfig;
    QList<agent::LanDeviceInfo> _lanDevices;
    bool _isLoadingDevices = false;
    EmployeeCallback _onEmployeeInfoUpdate;
    std::function<void(const AIProviderConfig &)> _onConfigChanged;
    std::unique_ptr<ModelSelectorController> _modelSelector;
    // Owned by the selector, which lives as long as this controller.
    ModelSelectorPeers *_selectorPeers = nullptr;
};

} // namespace tavrio
