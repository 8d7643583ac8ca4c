/*
 * Switches a stacked layout between two pages: an empty state while the controller holds no
 * employee, and the tabbed frame once it does. Each viewUpdated signal picks the page again. The
 * frame is built for the first employee and kept, so a later employee meets the same widgets.
 */
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"

#include <QPainter>
#include <QStackedLayout>

namespace tavrio {

EmployeeInfoView::EmployeeInfoView(EmployeeInfoController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    // As a child of this view, the controller is deleted with it.
    _controller->setParent(this);
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _empty = new EmployeeEmptyState(QStringLiteral("smart_toy"), kChooseEmployee, {}, nullptr, this);
    _stack->addWidget(_empty);
    connect(_controller, &EmployeeInfoController::viewUpdated, this, [this] { _update(); });
    followTheme(this, [this] { update(); });
    _update();
    // Runs last, so a viewUpdated raised during the start finds the stack, the empty page and the
    // connection in place.
    _controller->onInit();
}

bool EmployeeInfoView::showsFrame() const
{
    return _frame && _stack->currentWidget() == _frame;
}

void EmployeeInfoView::_update()
{
    if (!_controller->employee()) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    if (!_frame) {
        _frame = new EmployeeInfoWithTabs(_controller, new EmployeeInfoContentView(_controller), this);
        _stack->addWidget(_frame);
    }
    _stack->setCurrentWidget(_frame);
}

void EmployeeInfoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
}

} // namespace tavrio
