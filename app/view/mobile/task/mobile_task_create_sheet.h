#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace tavrio {

class BottomSheetHost;
class MobileFilledButton;
class MobileIconButton;
class TaskService;

// "新建任务": a name and one button; the new task is pending, without tags,
// estimate or flags. It asks its host to close with true once stored.
class MobileTaskCreateSheet final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileTaskCreateSheet(TaskService *taskService, QWidget *parent = nullptr);

    QLineEdit *input() const { return _input; }
    MobileFilledButton *createButton() const { return _create; }
    MobileIconButton *closeButton() const { return _close; }
    MobileIconButton *clearButton() const { return _clear; }
    bool submitting() const { return _submitting; }

    QCoro::Task<void> submit();

    static BottomSheetHost *createHost(QWidget *context, MobileTaskCreateSheet *sheet);
    // Opens the sheet over `context`; true when a task was created.
    static QCoro::Task<bool> show(QWidget *context, TaskService *taskService);

Q_SIGNALS:
    void created();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshControls();

    TaskService *_taskService;
    QLineEdit *_input;
    MobileFilledButton *_create;
    MobileIconButton *_close;
    MobileIconButton *_clear;
    bool _submitting = false;
};

} // namespace tavrio
