#pragma once

#include <QWidget>

class QStackedLayout;

namespace tavrio {

class EmployeeEmptyState;
class EmployeeInfoController;
class EmployeeInfoWithTabs;

// Owns an employee frame's controller: the empty state while there is no
// employee record, the frame with its tabs once there is one.
class EmployeeInfoView final : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kChooseEmployee = QStringLiteral("选择一个员工查看信息");

    // Takes the controller over and starts it.
    explicit EmployeeInfoView(EmployeeInfoController *controller, QWidget *parent = nullptr);

    EmployeeInfoController *controller() const { return _controller; }
    EmployeeEmptyState *emptyState() const { return _empty; }
    // None until the record arrived.
    EmployeeInfoWithTabs *frame() const { return _frame; }
    bool showsFrame() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _update();

    EmployeeInfoController *_controller;
    QStackedLayout *_stack = nullptr;
    EmployeeEmptyState *_empty = nullptr;
    EmployeeInfoWithTabs *_frame = nullptr;
};

} // namespace tavrio
