#pragma once

#include "app/route/route_table.h"

#include <QPointer>
#include <QWidget>

class QStackedLayout;

namespace tavrio {

class AIDeviceClient;
class EmployeeEmptyState;
class EmployeeInfoView;
class EmployeeListController;
class EmployeeListPanel;
class SyncTimers;

// The page of "/ai/employee" for now: the employee list on the left and the
// selected employee's frame on the right.
class DesktopAiEmployeePage final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kChooseEmployee = QStringLiteral("选择一个员工查看信息");
    static constexpr int kSidebarWidth = 280;

    explicit DesktopAiEmployeePage(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                   QWidget *parent = nullptr);
    ~DesktopAiEmployeePage() override;

    static void registerPage();

    // What the route handed over (the tab to show, an extra map's keys).
    const RouteInputs &routeInputs() const { return _routeInputs; }

    EmployeeListController *listController() const { return _listController; }
    EmployeeListPanel *listPanel() const { return _panel; }
    // None until an employee was selected.
    EmployeeInfoView *infoView() const;
    EmployeeEmptyState *emptyState() const { return _empty; }

    // A fresh frame for the employee, on its first tab.
    void selectEmployee(const QString &employeeId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _paintBody();

    QWidget *_body = nullptr;
    EmployeeListController *_listController;
    EmployeeListPanel *_panel = nullptr;
    QWidget *_sidebar = nullptr;
    QStackedLayout *_main = nullptr;
    EmployeeEmptyState *_empty = nullptr;
    QPointer<QWidget> _info;
    bool _employeeSectionCollapsed = false;
    RouteInputs _routeInputs;
};

} // namespace tavrio
