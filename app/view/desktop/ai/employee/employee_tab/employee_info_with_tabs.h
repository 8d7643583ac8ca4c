#pragma once

#include <QWidget>

namespace tavrio {

class EmployeeInfoContentView;
class EmployeeInfoController;

// Keeps the content's tab bar and the controller's selected tab in step: a
// tab the user picks goes to the controller, and a redraw whose selected tab
// differs from the bar's moves the bar there without animation.
class EmployeeInfoWithTabs final : public QWidget
{
    Q_OBJECT

public:
    EmployeeInfoWithTabs(EmployeeInfoController *controller, EmployeeInfoContentView *child, QWidget *parent = nullptr);

    EmployeeInfoController *controller() const { return _controller; }
    EmployeeInfoContentView *child() const { return _child; }

private:
    void _syncFromController();

    EmployeeInfoController *_controller;
    EmployeeInfoContentView *_child;
};

} // namespace tavrio
