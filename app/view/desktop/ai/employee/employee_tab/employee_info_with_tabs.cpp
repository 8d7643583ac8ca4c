/*
 * Fills itself with the content view and ties its tab bar to the controller's tab index, in both
 * directions through signals.
 */
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"

#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"

#include <QVBoxLayout>

namespace tavrio {

EmployeeInfoWithTabs::EmployeeInfoWithTabs(EmployeeInfoController *controller, EmployeeInfoContentView *child,
                                           QWidget *parent)
    : QWidget(parent), _controller(controller), _child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_child);
    // Set before the connections exist, so this first placement cannot come back to switchInfoTab
    // as a pick.
    _child->setCurrentTab(_controller->infoTabIndex());
    connect(_child, &EmployeeInfoContentView::tabSelected, _controller,
            [this](int index) { _controller->switchInfoTab(index); });
    connect(_controller, &EmployeeInfoController::viewUpdated, this, [this] { _syncFromController(); });
}

void EmployeeInfoWithTabs::_syncFromController()
{
    // A redraw with the same index leaves the bar alone.
    if (_child->currentTab() != _controller->infoTabIndex())
        _child->setCurrentTab(_controller->infoTabIndex());
}

} // namespace tavrio
