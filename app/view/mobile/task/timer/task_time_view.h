#pragma once

#include "app/view/mobile/task/item_row/mobile_task_item_row_host.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QStackedWidget;

namespace base {
class Clock;
}
namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class MobileTaskController;
class MobileTaskTimerView;
class TaskNodeListController;
class TimerItemList;
class TimerPageView;
class ZoltTaskTimerController;

// The task tab while a task timer runs: it finds the running task in the
// configuration store by itself, shows its countdown and, on a second page,
// the task with its items. It follows the store, not its own buttons.
class TaskTimeView final : public QWidget, public MobileTaskItemRowHost
{
    Q_OBJECT

public:
    static constexpr int kCheckMs = 1000;

    // Null clock or scheduler: the process clock and Qt timers.
    explicit TaskTimeView(MobileTaskController *tasks, base::Clock *clock = nullptr,
                          ui_kit::DelayScheduler *scheduler = nullptr, QWidget *parent = nullptr);
    ~TaskTimeView() override;

    std::optional<QString> timerTaskId;
    bool timerRunning = false;
    std::optional<cloud_client::ZoltTask> timerTask;
    QPointer<ZoltTaskTimerController> taskTimerController;
    TaskNodeListController *nodeListController() const { return _nodes; }
    bool loadingTask = false;

    QCoro::Task<void> checkTimerState();
    // "spinner" or "pages".
    QString shownState() const;
    TimerPageView *pages() const { return _pages; }
    MobileTaskTimerView *countdown() const { return _countdown; }
    TimerItemList *itemList() const { return _items; }
    QWidget *taskLoadingText() const { return _taskLoading; }

    TaskNodeListController *taskNodeList() const override { return _nodes; }
    void updatePageView() override { render(); }
    void refreshPage() override;

private:
    QCoro::Task<void> loadTimerTask(QString id);
    QCoro::Task<void> pullRefresh();
    void releaseTimer();
    void render();
    void writeRecord(const QString &taskId, const QString &eventType);
    ui_kit::DelayScheduler &scheduler() const;
    void startCheck();

    QPointer<MobileTaskController> _tasks;
    base::Clock *_clock;
    ui_kit::DelayScheduler *_scheduler;
    TaskNodeListController *_nodes;
    QMetaObject::Connection _configSubscription;
    int _checkTimer = 0;

    QStackedWidget *_states;
    TimerPageView *_pages;
    QWidget *_countdownPage;
    MobileTaskTimerView *_countdown = nullptr;
    QStackedWidget *_taskStack;
    QWidget *_taskLoading;
    TimerItemList *_items;
    std::optional<QString> _cardFor;
    bool _cardShown = false;
};

} // namespace tavrio
