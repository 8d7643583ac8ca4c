/*
 * Loads one task with its item tree for the timer page and writes the timer's start, stop and
 * pause records. A fresh controller makes its timer and tree controllers in onInit() and starts
 * the first refresh(), while a replacing one takes both over in onReplace(). refresh() changes the
 * shared state in steps and calls updateView() after each, so the view can draw the loading phase
 * as well as the result. Records are written detached and leave that state alone.
 */
#include "app/view/mobile/task/timer/mobile_task_timer_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"

namespace tavrio {

MobileTaskTimerController::MobileTaskTimerController(QString id, base::Clock *clock, ui_kit::DelayScheduler *scheduler,
                                                     TaskService *taskService, QObject *parent)
    : ui_kit::MvcController(parent), taskId(std::move(id)), _clock(clock), _scheduler(scheduler),
      _taskService(taskService)
{
}

MobileTaskTimerController::~MobileTaskTimerController() = default;

TaskService *MobileTaskTimerController::taskService()
{
    // Looked up on first use and then kept: a service passed in wins, and otherwise the space that
    // is current at the first call serves the later calls too.
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return _taskService;
}

void MobileTaskTimerController::setCurrentPage(int page)
{
    if (page == currentPage)
        return;
    currentPage = page;
    updateView();
}

void MobileTaskTimerController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    timerController = new ZoltTaskTimerController(taskId, _clock, _scheduler, this);
    taskNodeListController = new TaskNodeListController(this);
    taskNodeListController->setMissingOrder(TaskNodeListController::MissingOrder::rowId);
    taskNodeListController->onInit(nullptr, nullptr);
    // Comes after the tree controller is made, because refresh() hands the loaded task to it. The
    // load is detached, so onInit() can return while `task` is still empty.
    content::startDetached(refresh(), QStringLiteral("加载计时任务失败"));
}

void MobileTaskTimerController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileTaskTimerController *>(old);
    if (!previous)
        return;
    taskId = previous->taskId;
    task = previous->task;
    currentPage = previous->currentPage;
    _clock = previous->_clock;
    _scheduler = previous->_scheduler;
    timerController = previous->timerController;
    taskNodeListController = previous->taskNodeListController;
    // The old controller is deleted soon; what it made lives on with this one.
    if (timerController)
        timerController->setParent(this);
    if (taskNodeListController)
        taskNodeListController->setParent(this);
    // Cleared so that the old controller's onDispose() finds no tree and does not dispose the one
    // now in use here.
    previous->timerController = nullptr;
    previous->taskNodeListController = nullptr;
}

void MobileTaskTimerController::onDispose()
{
    ui_kit::MvcController::onDispose();
    if (taskNodeListController)
        taskNodeListController->onDispose();
}

QCoro::Task<void> MobileTaskTimerController::refresh()
{
    // The controller may be deleted while a query is pending. The guarded pointer then turns null,
    // and it is tested after each wait before a member is touched.
    QPointer<MobileTaskTimerController> self(this);
    setLoading(true);
    updateView();
    try {
        auto loaded = co_await taskService()->queryTask(taskId);
        if (!self)
            co_return;
        task = std::move(loaded);
        // When the query finds no task, `task` becomes empty but the tree is not told and keeps
        // what it held.
        if (task && taskNodeListController)
            co_await taskNodeListController->setTask(task);
    } catch (...) {
        // Loading ends on failure as well, or the page indicator, which is hidden while loading,
        // would not come back. The error then goes on to the caller.
        if (self) {
            setLoading(false);
            updateView();
        }
        throw;
    }
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

void MobileTaskTimerController::writeRecord(const QString &id, const QString &eventType)
{
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = id;
    record.eventType = eventType;
    content::startDetached(taskService()->createTaskNodeRecord(std::move(record)), QStringLiteral("写入计时记录失败"));
}

void MobileTaskTimerController::onStartTimer()
{
    writeRecord(taskId, kStartTimer);
}

void MobileTaskTimerController::onStopTimer(const QString &runningTaskId)
{
    // On the page of task A, a stop reported for B is written for B, and a stop with an empty id
    // is written for A.
    writeRecord(runningTaskId.isEmpty() ? taskId : runningTaskId, kStopTimer);
}

void MobileTaskTimerController::onPauseTimer()
{
    writeRecord(taskId, kPauseTimer);
}

} // namespace tavrio
