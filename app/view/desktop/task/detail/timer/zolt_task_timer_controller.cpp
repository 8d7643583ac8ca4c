#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/widgets/app_bar_timer/stored_task_timer.h"
#include "base/clock.h"
#include "ui_kit/utils/delay_scheduler.h"

namespace tavrio {

ZoltTaskTimerController::ZoltTaskTimerController(QString id, base::Clock *clock, ui_kit::DelayScheduler *scheduler,
                                                 QObject *parent)
    : ui_kit::MvcController(parent), taskId(std::move(id)), _clock(clock), _scheduler(scheduler)
{
}

ZoltTaskTimerController::~ZoltTaskTimerController()
{
    stopTimers();
    QObject::disconnect(_watch);
}

qint64 ZoltTaskTimerController::now() const
{
    return (_clock ? *_clock : base::Clock::current()).nowMs();
}

ui_kit::DelayScheduler &ZoltTaskTimerController::scheduler() const
{
    return _scheduler ? *_scheduler : ui_kit::DelayScheduler::system();
}

void ZoltTaskTimerController::read()
{
    const StoredTaskTimer timer = StoredTaskTimer::read();
    maxDuration = timer.reading.maxDurationMs;
    totalDuration = timer.reading.totalDurationMs;
    isRunning = timer.isRunning;
    lastTime = timer.reading.lastTimeMs;
    updateView();
    // Only an attached controller has a view to redraw.
    if (_attached && isRunning && lastTime)
        startTick();
}

void ZoltTaskTimerController::save()
{
    auto &config = ConfigServiceImpl::instance();
    config.writeConfig(kMaxDurationKey, QVariant::fromValue(maxDuration));
    config.writeConfig(kTotalDurationKey, QVariant::fromValue(totalDuration));
    config.writeConfig(kRunningKey, QVariant::fromValue(isRunning));
    config.writeConfig(kLastTimeKey, lastTime ? QVariant::fromValue(*lastTime) : QVariant());
    config.writeConfig(kTaskIdKey, QVariant::fromValue(taskId));
}

bool ZoltTaskTimerController::startTimer()
{
    // A controller made just for this call would otherwise save its own
    // 25-minute default over the user's limit.
    read();
    const StoredTaskTimer stored = StoredTaskTimer::read();
    if (stored.isRunning && !stored.taskId.isEmpty() && stored.taskId != taskId)
        return false;
    totalDuration = 0;
    isRunning = true;
    lastTime = now();
    ConfigServiceImpl::instance().writeConfig(kTaskIdKey, QVariant::fromValue(taskId));
    save();
    if (_attached)
        startTick();
    updateView();
    return true;
}

void ZoltTaskTimerController::stopTimer()
{
    read();
    isRunning = false;
    totalDuration = 0;
    lastTime.reset();
    save();
    ConfigServiceImpl::instance().writeConfig(kTaskIdKey, QVariant());
    updateView();
}

void ZoltTaskTimerController::setMaxMinutes(qint64 minutes)
{
    maxDuration = minutes * 60'000;
    save();
    updateView();
}

QString ZoltTaskTimerController::getTimeTotal() const
{
    return reading().timeText(now());
}

double ZoltTaskTimerController::getProgress() const
{
    return reading().progress(now());
}

bool ZoltTaskTimerController::isTimeout() const
{
    return reading().isTimeout(now());
}

void ZoltTaskTimerController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    _attached = true;
    read();
    QObject::disconnect(_watch);
    _watch = ConfigServiceImpl::instance().watchConfig(this, [this](const ConfigChangeEvent &event) {
        if (event.key.startsWith(QLatin1String("taskTimer.")))
            read();
    });
    startCheck();
}

void ZoltTaskTimerController::onDispose()
{
    ui_kit::MvcController::onDispose();
    _attached = false;
    stopTimers();
    QObject::disconnect(_watch);
}

void ZoltTaskTimerController::stopTimers()
{
    if (_tickTimer)
        scheduler().cancel(_tickTimer);
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _tickTimer = _checkTimer = 0;
}

void ZoltTaskTimerController::startTick()
{
    if (_tickTimer)
        scheduler().cancel(_tickTimer);
    _tickTimer = scheduler().start(kTickMs, [this] {
        _tickTimer = 0;
        if (!lastTime)
            return;
        startTick();
        updateView();
    });
}

void ZoltTaskTimerController::startCheck()
{
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _checkTimer = scheduler().start(kCheckMs, [this] {
        _checkTimer = 0;
        startCheck();
        check();
    });
}

void ZoltTaskTimerController::check()
{
    const StoredTaskTimer stored = StoredTaskTimer::read();
    if (stored.isRunning != isRunning || stored.reading.lastTimeMs != lastTime)
        read();
    else if (isRunning && lastTime && !_tickTimer)
        read();
}

} // namespace tavrio
