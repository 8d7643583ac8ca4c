/*
 * Declares the widget that shows the issue input and rows, reading from and writing through a
 * controller it is given and does not create.
 */
#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class TaskIssueRow;
class TaskNodeIssueController;

// The "问题" tab: the question input line over the item's issues.
class TaskNodeIssueView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskNodeIssueView(TaskNodeIssueController *controller, QWidget *parent = nullptr);

    TaskNodeIssueController *controller() const { return _controller; }
    QLineEdit *input() const { return _input; }
    DesktopIconButton *addButton() const { return _add; }
    const QList<TaskIssueRow *> &rows() const { return _rows; }
    void rebuild();

private:
    void add();

    TaskNodeIssueController *_controller;
    QLineEdit *_input;
    DesktopIconButton *_add;
    QVBoxLayout *_list;
    // In the order of the controller's list. The pointers hold until the next rebuild(), which
    // schedules these rows for deletion.
    QList<TaskIssueRow *> _rows;
};

} // namespace tavrio
