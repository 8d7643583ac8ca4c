/*
 * Declares the widget that shows a controller's records as rows and sends it the note text.
 */
#pragma once

#include <QList>
#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace tavrio {

class DesktopIconButton;
class TaskNodeProgressController;
class TaskProgressRow;

// The "进展" tab: the progress note input over the task's work log.
class TaskNodeProgressView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskNodeProgressView(TaskNodeProgressController *controller, QWidget *parent = nullptr);

    TaskNodeProgressController *controller() const { return _controller; }
    QLineEdit *input() const { return _input; }
    DesktopIconButton *addButton() const { return _add; }
    const QList<TaskProgressRow *> &rows() const { return _rows; }
    void rebuild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void add();

    // Used without a null check, so it must outlive the view.
    TaskNodeProgressController *_controller;
    QLineEdit *_input;
    DesktopIconButton *_add;
    QVBoxLayout *_list;
    // In list order; rebuild() replaces them all, so a kept row pointer does not last.
    QList<TaskProgressRow *> _rows;
    // Set by the first showEvent and never reset.
    bool _attached = false;
};

} // namespace tavrio
