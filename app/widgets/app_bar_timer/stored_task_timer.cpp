#include "app/widgets/app_bar_timer/stored_task_timer.h"

#include "app/service/config/config_service_impl.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"

#include <QDebug>

namespace tavrio {

namespace {
template <typename T>
std::optional<T> storedTimerKey(const QString &key)
{
    try {
        return ConfigServiceImpl::instance().readConfig<T>(key);
    } catch (const std::exception &e) {
        // A value of another type reads as unset, as an unopened store does.
        qWarning().noquote() << "[TaskTimer]" << e.what();
        return std::nullopt;
    }
}
} // namespace

StoredTaskTimer StoredTaskTimer::read()
{
    StoredTaskTimer timer;
    timer.reading.maxDurationMs = TimerReading::countdownFromStored(
        storedTimerKey<qint64>(AppBarTimerController::kMaxDurationKey));
    timer.reading.totalDurationMs = storedTimerKey<qint64>(AppBarTimerController::kTotalDurationKey).value_or(0);
    timer.isRunning = storedTimerKey<bool>(AppBarTimerController::kRunningKey).value_or(false);
    timer.reading.lastTimeMs = storedTimerKey<qint64>(AppBarTimerController::kLastTimeKey);
    timer.taskId = storedTimerKey<QString>(AppBarTimerController::kTaskIdKey).value_or(QString());
    return timer;
}

} // namespace tavrio
