#pragma once

#include <QWidget>

#include "cloud_client/src/protocol/task_records.h"

#include <qcoro/qcorotask.h>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace tavrio {

class AppBarTimerController;

// The open tasks of the space with their urgency, importance, difficulty
// and progress, and a one-line field that creates a task.
class TodoListContent final : public QWidget
{
    Q_OBJECT

public:
    explicit TodoListContent(AppBarTimerController *controller, QWidget *parent = nullptr);

    QLineEdit *quickField() const { return _field; }
    int rowCount() const;
    QCoro::Task<void> createTask();
    bool isCreating() const { return _creating; }

    static inline const QString kTitle = QStringLiteral("待办任务");
    static inline const QString kEmpty = QStringLiteral("暂无待办任务");
    static inline const QString kHint = QStringLiteral("快速创建任务...");
    static inline const QString kUnnamed = QStringLiteral("未命名任务");

    void openRowMenu(const cloud_client::ZoltTask &task, QWidget *anchor);
    void openDifficultyPopup(const cloud_client::ZoltTask &task, QWidget *anchor);

private:
    void rebuildList();

    AppBarTimerController *_controller;
    QWidget *_list = nullptr;
    QVBoxLayout *_listLayout = nullptr;
    QLineEdit *_field = nullptr;
    bool _creating = false;
};

// Opened by the status bar's task button through the kit's view openers.
class TodoListPopup final
{
public:
    // Starts a reload and opens the popup above the button.
    static void show(QWidget *context, AppBarTimerController *controller);
};

} // namespace tavrio
