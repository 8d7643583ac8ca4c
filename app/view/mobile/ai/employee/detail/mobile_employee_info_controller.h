#pragma once

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/persistence/entities/employee_entity.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <QPointer>

#include <array>
#include <functional>
#include <optional>

namespace tavrio {

namespace mobile {
class EmployeeConfigController;
class EmployeePermissionController;
} // namespace mobile

class MobileEmployeeInfoController;

// A tab of the detail page that another part of the app brings (the skills
// and MCP tabs); until one is set the tab shows a placeholder.
struct MobileEmployeeTabProvider
{
    // Made once, in the info controller's constructor, with it as parent.
    std::function<ui_kit::MvcController *(MobileEmployeeInfoController &)> createController;
    // Awaited in tab order while the employee's data loads.
    std::function<QCoro::Task<void>(ui_kit::MvcController &)> load;
    // The tab's view over its controller; the view takes the controller over.
    std::function<QWidget *(ui_kit::MvcController *)> createView;
};

// One employee's detail page: the record, the agent proxy, the shown tab and
// the four tab controllers it makes in its constructor and loads in order.
class MobileEmployeeInfoController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MobileEmployeeInfoController)

public:
    enum Tab { configTab = 0, skillTab = 1, mcpTab = 2, permissionTab = 3 };
    static constexpr int kTabCount = 4;
    static inline const QString kLoadFailed = QStringLiteral("加载员工数据失败");
    static inline const QString kSessionFailed = QStringLiteral("创建会话失败");

    MobileEmployeeInfoController(QString employeeId, bool fromChat, QObject *parent = nullptr);
    ~MobileEmployeeInfoController() override;

    // Sets the provider of tab `skillTab` or `mcpTab` for details opened afterwards.
    static void setTabProvider(Tab tab, MobileEmployeeTabProvider provider);
    static const MobileEmployeeTabProvider *tabProvider(int tab);

    const QString &employeeId() const { return _employeeId; }
    bool fromChat() const { return _fromChat; }
    const std::optional<agent::AiEmployeeEntity> &employee() const { return _employee; }
    int infoTabIndex() const { return _infoTabIndex; }
    agent::CachedAgentProxy *agentProxy() const { return _agentProxy.data(); }
    // Null once the tab's view that took it over is gone.
    mobile::EmployeeConfigController *configController() const;
    mobile::EmployeePermissionController *permissionController() const;
    ui_kit::MvcController *tabController(int tab) const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;

    QCoro::Task<void> refresh();
    // Never fails: a failure is logged and the later steps do not run.
    QCoro::Task<void> loadEmployeeData(QString employeeId);
    void switchInfoTab(int index);
    // The employee's session id, made when it has none; none on failure.
    QCoro::Task<std::optional<QString>> createSessionAndReturnId();

private:
    void _setupChildCallbacks();
    void _handleEmployeeInfoUpdate(const agent::AiEmployeeEntity &employee);

    QString _employeeId;
    bool _fromChat;
    std::optional<agent::AiEmployeeEntity> _employee;
    int _infoTabIndex = 0;
    QPointer<agent::CachedAgentProxy> _agentProxy;
    std::array<QPointer<ui_kit::MvcController>, kTabCount> _tabs;
};

} // namespace tavrio
