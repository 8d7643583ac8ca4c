/*
 * Keeps one list controller for its whole life and creates a fresh info controller for each
 * selection. List updates and selections both end in the changed signal, so a listener needs a
 * single connection and reads the state back through the getters.
 */
#include "app/view/desktop/ai/employee/page/employee_tab_controller.h"

#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"

namespace tavrio {

EmployeeTabController::EmployeeTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _list(new EmployeeListController(client, timers, this))
{
    connect(_list, &BaseEmployeeListController::viewUpdated, this, &EmployeeTabController::changed);
}

EmployeeTabController::~EmployeeTabController() = default;

void EmployeeTabController::selectEmployee(const QString &employeeId)
{
    // The callback looks up onSendMessage when it runs, so the handler may be set after a
    // selection, and the guarded pointer turns it into a no-op once this object is gone.
    auto *info = new EmployeeInfoController(employeeId);
    QPointer<EmployeeTabController> self(this);
    info->onSendMessage = [self](const QString &id) {
        if (self && self->onSendMessage)
            self->onSendMessage(id);
    };
    // The view that shows the previous one releases it when it is replaced.
    _selected = info;
    _selectedId = employeeId;
    // Comes last so that listeners already read the new controller and id together.
    Q_EMIT changed();
}

} // namespace tavrio
