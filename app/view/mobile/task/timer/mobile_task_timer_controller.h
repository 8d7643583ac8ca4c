#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QPointer>

#include <optional>

namespace base {
class Clock;
}
namespace ui_kit {
class DelayScheduler;
}

namespace tavrio {

class TaskNodeListController;
class TaskService;
class ZoltTaskTimerController;

// The timer page of one task: the app-wide countdown bound to the task, the
// task with its item tree, and the start and stop records it writes.
class MobileTaskTimerController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kStartTimer = QStringLiteral("startTimer");
    static inline const QString kStopTimer = QStringLiteral("stopTimer");
    static inline const QString kPauseTimer = QStringLiteral("pauseTimer");

    // Null clock, scheduler or service: the process clock, Qt timers and the
    // current space's task service.
    explicit MobileTaskTimerController(QString taskId, base::Clock *clock = nullptr,
                                       ui_kit::DelayScheduler *scheduler = nullptr, TaskService *taskService = nullptr,
                                       QObject *parent = nullptr);
    ~MobileTaskTimerController() override;

    QString taskId;
    QPointer<ZoltTaskTimerController> timerController;
    QPointer<TaskNodeListController> taskNodeListController;
    std::optional<cloud_client::ZoltTask> task;
    int currentPage = 0;

    TaskService *taskService();
    void setCurrentPage(int page);

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

    // Reloads the task and its item tree; a failure reaches the caller.
    QCoro::Task<void> refresh();

    // Each writes one record without waiting for it. The start is this page's
    // task; a stop names the task whose timer ran, which may be another.
    void onStartTimer();
    void onStopTimer(const QString &runningTaskId);
    void onPauseTimer();

private:
    void writeRecord(const QString &taskId, const QString &eventType);

    base::Clock *_clock;
    ui_kit::DelayScheduler *_scheduler;
    TaskService *_taskService;
};

} // namespace tavrio
