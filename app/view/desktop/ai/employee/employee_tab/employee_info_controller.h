#pragma once

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/entities/employee_entity.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

namespace tavrio {

class EmployeeConfigController;
class EmployeeMcpController;
class EmployeePermissionController;
class EmployeeSkillController;

// One employee's detail frame: the record, the selected tab, the agent
// handle the tabs reach the employee through, and the tab controllers it
// owns for its whole life. Views redraw on viewUpdated.
class EmployeeInfoController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeInfoController)

public:
    static constexpr int kTabCount = 4;
    static inline const QString kLoadFailedPrefix = QStringLiteral("加载员工数据失败: ");

    explicit EmployeeInfoController(QString employeeId, QObject *parent = nullptr);
    ~EmployeeInfoController() override;

    // Called once by the owning view: wires the tabs' callbacks and starts the load.
    void onInit();
    // The record and the agent handle, then the four tabs' loads together.
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadEmployeeData(QString employeeId);
    void switchInfoTab(int index);
    // What the device layer's online tracker says; false when it does not know.
    bool isOnline() const;
    void sendMessage();
    // The road of a tab's saved record back to the header.
    void handleEmployeeInfoUpdate(const agent::AiEmployeeEntity &employee);
    // Takes over the shown state of a controller this one replaces.
    void onReplace(EmployeeInfoController &replaced);

    const QString &employeeId() const { return _employeeId; }
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    int infoTabIndex() const { return _infoTabIndex; }
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    // The tab views take their controllers over; these are null once a view is gone.
    EmployeeConfigController *configController() const;
    EmployeeMcpController *mcpController() const;
    EmployeePermissionController *permissionController() const;
    EmployeeSkillController *skillController() const;

    // What "发送消息" does; none in the chat header's dialog.
    std::function<void(const QString &employeeId)> onSendMessage;

Q_SIGNALS:
    void viewUpdated();

private:
    void updateView() { Q_EMIT viewUpdated(); }
    void _setupChildCallbacks();
    QCoro::Task<void> _refreshChildren();

    QString _employeeId;
    std::optional<agent::AiEmployeeEntity> _employee;
    int _infoTabIndex = 0;
    QPointer<agent::CachedAgentProxy> _agentProxy;
    // The tab controllers, created once in the constructor.
    QPointer<EmployeeConfigController> _configController;
    QPointer<EmployeeSkillController> _skillController;
    QPointer<EmployeeMcpController> _mcpController;
    QPointer<EmployeePermissionController> _permissionController;
};

} // namespace tavrio
