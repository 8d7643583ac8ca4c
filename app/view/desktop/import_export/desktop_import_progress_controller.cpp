#include "app/view/desktop/import_export/desktop_import_progress_controller.h"

#include "app/service/import/data_import_coordinator.h"
#include "app/view/desktop/import_export/import_texts.h"
#include "base/clock.h"

namespace tavrio {

namespace texts = import_texts;

DesktopImportProgressController::DesktopImportProgressController(QString taskId, QObject *parent)
    : QObject(parent), _taskId(std::move(taskId))
{
    _refreshTimer.setInterval(1000);
    connect(&_refreshTimer, &QTimer::timeout, this, &DesktopImportProgressController::changed);
}

DesktopImportProgressController::~DesktopImportProgressController()
{
    stopMonitoring();
}

void DesktopImportProgressController::startMonitoring()
{
    updateTask();
    _listener = connect(&DataImportCoordinator::instance(), &DataImportCoordinator::currentTaskChanged, this,
                        &DesktopImportProgressController::updateTask);
    _refreshTimer.start();
}

void DesktopImportProgressController::stopMonitoring()
{
    _refreshTimer.stop();
    disconnect(_listener);
}

void DesktopImportProgressController::updateTask()
{
    const auto current = DataImportCoordinator::instance().currentTask();
    if (!current || current->id != _taskId)
        return;
    const std::optional<ImportStatus> previous = _task ? std::optional(_task->status) : std::nullopt;
    _task = current;
    if (previous && *previous != current->status)
        onStatusChanged(current->status);
    Q_EMIT changed();
}

void DesktopImportProgressController::onStatusChanged(ImportStatus status)
{
    switch (status) {
    case ImportStatus::completed: Q_EMIT toastRequested(completedToast(*_task)); break;
    case ImportStatus::failed: Q_EMIT toastRequested(texts::kImportFailedToast); break;
    case ImportStatus::cancelled: Q_EMIT toastRequested(texts::kCancelledToast); break;
    default: break;
    }
}

QString DesktopImportProgressController::completedToast(const ImportTask &task)
{
    return QStringLiteral("导入完成！成功 %1 条，失败 %2 条").arg(task.current).arg(task.failed);
}

void DesktopImportProgressController::toggleLogs()
{
    _showLogs = !_showLogs;
    Q_EMIT changed();
}

qint64 DesktopImportProgressController::shownElapsedMs(const ImportTask &task) const
{
    if (task.endTime)
        return task.elapsedMs;
    const base::Clock &clock = _clock ? *_clock : base::Clock::current();
    return std::max<qint64>(task.elapsedMs, clock.nowMs() - task.startTime.ms());
}

QString DesktopImportProgressController::formatElapsedTime(qint64 elapsedMs)
{
    const qint64 s = elapsedMs / 1000;
    const qint64 m = s / 60;
    const qint64 h = m / 60;
    if (h >= 1)
        return QStringLiteral("已耗时：%1小时%2分钟").arg(h).arg(m % 60);
    if (m >= 1)
        return QStringLiteral("已耗时：%1分钟%2秒").arg(m).arg(s % 60);
    return QStringLiteral("已耗时：%1秒").arg(s);
}

} // namespace tavrio
