#pragma once

#include "app/widgets/app_bar_timer/timer_math.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QHash>

#include <functional>

namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class TaskService;

// The status bar's view of the app-wide task timer: it only reads the
// "taskTimer." keys (on change and once a second) and redraws ten times a
// second while a run is shown; it also loads the open tasks for the todo popup.
class AppBarTimerController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kCheckMs = 1000;

    explicit AppBarTimerController(QObject *parent = nullptr);
    ~AppBarTimerController() override;

    bool isRunning = false;
    TimerReading reading;
    QList<cloud_client::ZoltTask> todoTasks;
    QHash<QString, QString> taskProgress;

    bool isLoading() const override { return _todoLoading; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    void readTimerState();
    QString getTimeTotal() const;
    double getProgress() const;
    bool isTimeout() const;
    QCoro::Task<void> loadTodoTasks();
    TaskService *taskService() const;
    bool tickActive() const { return _tickTimer != 0; }

    static void setSchedulerForTesting(ui_kit::DelayScheduler *scheduler);
    static void setTaskServiceForTesting(TaskService *service);

    static inline const QString kTaskIdKey = QStringLiteral("taskTimer.taskId");
    static inline const QString kRunningKey = QStringLiteral("taskTimer.isRunning");
    static inline const QString kLastTimeKey = QStringLiteral("taskTimer.lastTime");
    static inline const QString kMaxDurationKey = QStringLiteral("taskTimer.maxDuration");
    static inline const QString kTotalDurationKey = QStringLiteral("taskTimer.totalDuration");

private:
    void startCheck();
    void startTick();
    void stopTimers();
    void checkTimerState();
    void subscribe();
    ui_kit::DelayScheduler &scheduler() const;
    qint64 now() const;

    int _tickTimer = 0;
    int _checkTimer = 0;
    QMetaObject::Connection _configSubscription;
    bool _todoLoading = false;
};

} // namespace tavrio
