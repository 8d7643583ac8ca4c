#pragma once

#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

class AIDeviceClient;
class EmployeeInfoController;
class EmployeeListController;
class SyncTimers;

// View 1 of the AI team page: the sidebar's employee list and the info
// controller of the selected employee, which the info view takes over.
class EmployeeTabController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EmployeeTabController)

public:
    explicit EmployeeTabController(AIDeviceClient *client = nullptr, SyncTimers *timers = nullptr,
                                   QObject *parent = nullptr);
    ~EmployeeTabController() override;

    EmployeeListController *listController() const { return _list; }
    // None before the first selection, and after its view went.
    EmployeeInfoController *selectedInfoController() const { return _selected.data(); }
    const std::optional<QString> &selectedEmployeeId() const { return _selectedId; }

    // The info view's "发消息"; the root controller points it at itself.
    std::function<void(const QString &employeeId)> onSendMessage;

    // A new info controller for the id, replacing the previous one.
    void selectEmployee(const QString &employeeId);

Q_SIGNALS:
    void changed();

private:
    EmployeeListController *_list;
    QPointer<EmployeeInfoController> _selected;
    std::optional<QString> _selectedId;
};

} // namespace tavrio
