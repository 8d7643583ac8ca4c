#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QStackedWidget;

namespace tavrio {

class MobileNoteFab;
class MobileTaskController;
class MobileTaskListView;
class TaskTimeView;

// The notes page's task tab: the task list, or while a task timer runs the
// timer view, with the two floating buttons and the tab's menu.
class MobileTaskTab final : public QWidget
{
    Q_OBJECT

public:
    explicit MobileTaskTab(MobileTaskController *tasks, QWidget *parent = nullptr);

    // "spinner", "list" or "timer".
    QString shownState() const;
    MobileTaskListView *listView() const { return _listView; }
    TaskTimeView *timerView() const;
    MobileNoteFab *startFab() const { return _startFab; }
    MobileNoteFab *createFab() const { return _createFab; }

    void openMenu();
    QCoro::Task<void> openCreateSheet();
    QCoro::Task<void> startFirstTask();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void placeFabs();

    QPointer<MobileTaskController> _tasks;
    QStackedWidget *_states;
    MobileTaskListView *_listView = nullptr;
    QPointer<TaskTimeView> _timerView;
    MobileNoteFab *_startFab;
    MobileNoteFab *_createFab;
};

} // namespace tavrio
