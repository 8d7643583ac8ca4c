#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/widgets/app_bar_timer/stored_task_timer.h"
#include "base/clock.h"
#include "ui_kit/utils/delay_scheduler.h"

namespace tavrio {

namespace {
ui_kit::DelayScheduler *&testScheduler()
{
    static ui_kit::DelayScheduler *instance = nullptr;
    return instance;
}
TaskService *&testTasks()
{
    static TaskService *instance = nullptr;
    return instance;
}
} // namespace

void AppBarTimerController::setSchedulerForTesting(ui_kit::DelayScheduler *scheduler)
{
    testScheduler() = scheduler;
}

void AppBarTimerController::setTaskServiceForTesting(TaskService *service)
{
    testTasks() = service;
}

AppBarTimerController::AppBarTimerController(QObject *parent) : ui_kit::MvcController(parent) {}

AppBarTimerController::~AppBarTimerController()
{
    stopTimers();
    QObject::disconnect(_configSubscription);
}

ui_kit::DelayScheduler &AppBarTimerController::scheduler() const
{
    return testScheduler() ? *testScheduler() : ui_kit::DelayScheduler::system();
}

qint64 AppBarTimerController::now() const
{
    return base::Clock::current().nowMs();
}

TaskService *AppBarTimerController::taskService() const
{
    if (testTasks())
        return testTasks();
    const auto space = SpaceConfigService::instance().getCurrentSpaceId();
    if (!space || space->isEmpty())
        return nullptr;
    return &TaskServiceImpl::getInstance(*space);
}

void AppBarTimerController::subscribe()
{
    QObject::disconnect(_configSubscription);
    _configSubscription = ConfigServiceImpl::instance().watchConfig(this, [this](const ConfigChangeEvent &event) {
        if (event.key.startsWith(QLatin1String("taskTimer.")))
            readTimerState();
    });
}

void AppBarTimerController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    readTimerState();
    loadTodoTasks();
    subscribe();
    startCheck();
}

void AppBarTimerController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<AppBarTimerController *>(old); previous && previous != this) {
        isRunning = previous->isRunning;
        reading = previous->reading;
        todoTasks = previous->todoTasks;
        _todoLoading = previous->_todoLoading;
        previous->stopTimers();
        QObject::disconnect(previous->_configSubscription);
    }
    subscribe();
    readTimerState();
    startCheck();
}

void AppBarTimerController::onDispose()
{
    ui_kit::MvcController::onDispose();
    stopTimers();
    QObject::disconnect(_configSubscription);
}

void AppBarTimerController::stopTimers()
{
    if (_tickTimer)
        scheduler().cancel(_tickTimer);
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _tickTimer = _checkTimer = 0;
}

void AppBarTimerController::startCheck()
{
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _checkTimer = scheduler().start(kCheckMs, [this] {
        _checkTimer = 0;
        startCheck();
        checkTimerState();
    });
}

void AppBarTimerController::startTick()
{
    if (_tickTimer)
        scheduler().cancel(_tickTimer);
    _tickTimer = scheduler().start(kTickMs, [this] {
        _tickTimer = 0;
        startTick();
        if (reading.lastTimeMs)
            updateView();
    });
}

void AppBarTimerController::readTimerState()
{
    // The task timer's own reading, so the stored keys have one interpreter.
    const StoredTaskTimer timer = StoredTaskTimer::read();
    reading = timer.reading;
    isRunning = timer.isRunning;
    updateView();
    if (isRunning && reading.lastTimeMs)
        startTick();
}

void AppBarTimerController::checkTimerState()
{
    auto &config = ConfigServiceImpl::instance();
    bool running = false;
    std::optional<qint64> last;
    try {
        running = config.readConfig<bool>(kRunningKey).value_or(false);
        last = config.readConfig<qint64>(kLastTimeKey);
    } catch (const std::exception &) {
        return;
    }
    if (running != isRunning || last != reading.lastTimeMs)
        readTimerState();
    else if (isRunning && reading.lastTimeMs && !_tickTimer)
        readTimerState();
}

QString AppBarTimerController::getTimeTotal() const
{
    return reading.timeText(now());
}

double AppBarTimerController::getProgress() const
{
    return reading.progress(now());
}

bool AppBarTimerController::isTimeout() const
{
    return reading.isTimeout(now());
}

QCoro::Task<void> AppBarTimerController::loadTodoTasks()
{
    QPointer<AppBarTimerController> self(this);
    _todoLoading = true;
    updateView();
    TaskService *service = taskService();
    if (!service) {
        // No space yet: nothing to list.
        todoTasks.clear();
        taskProgress.clear();
        _todoLoading = false;
        updateView();
        co_return;
    }
    try {
        const auto tasks = co_await service->queryTaskList(QString(), {}, QString());
        if (!self)
            co_return;
        todoTasks = pickTodoTasks(tasks);
        taskProgress.clear();
        const auto picked = todoTasks;
        for (const auto &task : picked) {
            const QString id = task.uuid.toString();
            try {
                const auto items = co_await service->queryTaskNodeListByTaskId(id);
                if (!self)
                    co_return;
                taskProgress.insert(id, taskItemProgress(items));
            } catch (const std::exception &e) {
                qDebug().noquote() << "Error getting task progress for " << id << ": " << e.what();
                if (!self)
                    co_return;
                taskProgress.insert(id, QStringLiteral("-"));
            }
        }
    } catch (const std::exception &e) {
        qDebug().noquote() << "Error loading todo tasks: " << e.what();
        if (!self)
            co_return;
        todoTasks.clear();
        taskProgress.clear();
    }
    if (!self)
        co_return;
    _todoLoading = false;
    updateView();
}

} // namespace tavrio
