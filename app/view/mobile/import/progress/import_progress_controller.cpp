/*
 * Follows one import task by keeping a copy of it, refreshed from two sides. The coordinator's
 * currentTaskChanged signal replaces the copy and may raise a toast, while a one-second timer
 * advances its elapsed time between those signals. Starting and stopping the monitoring is paired:
 * onInit and onReplace start it, onDispose and the destructor stop it, and stopping twice is
 * harmless because the timer and connection are reset.
 */
#include "app/view/mobile/import/progress/import_progress_controller.h"

#include "app/route/app_router.h"
#include "app/service/import/data_import_coordinator.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/widgets/app/toast.h"
#include "base/date_time.h"

#include <QTimer>

namespace tavrio {

ImportProgressController::ImportProgressController(QString taskId, QObject *parent)
    : MvcContextController(parent), _taskId(std::move(taskId))
{
}

ImportProgressController::~ImportProgressController()
{
    _stopMonitoring();
}

std::optional<ImportTask> ImportProgressController::shownTask() const
{
    const auto current = DataImportCoordinator::instance().currentTask();
    if (!current)
        return std::nullopt;
    // The copy is preferred because its elapsed time has been moved on by the timer since the
    // coordinator last reported.
    if (_followed && _followed->id == current->id)
        return _followed;
    return *current;
}

QString ImportProgressController::completedText(const ImportTask &task)
{
    // With current 12 and failed 3 this gives "导入完成！成功 12 条，失败 3 条".
    return QStringLiteral("导入完成！成功 ") + QString::number(task.current) + QStringLiteral(" 条，失败 ")
           + QString::number(task.failed) + QStringLiteral(" 条");
}

void ImportProgressController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    _startMonitoring();
}

void ImportProgressController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    if (auto *previous = qobject_cast<ImportProgressController *>(old)) {
        _taskId = previous->_taskId;
        _followed = previous->_followed;
        _showLogs = previous->_showLogs;
        // The old controller must stop here, or both would toast the same status change.
        previous->_stopMonitoring();
    }
    _startMonitoring();
}

void ImportProgressController::onDispose()
{
    _stopMonitoring();
    MvcContextController::onDispose();
}

void ImportProgressController::_startMonitoring()
{
    // Clears an earlier timer and connection first, so a repeated start never leaves two running.
    _stopMonitoring();
    // Takes the present status as the baseline. With no earlier copy, a task that had already
    // ended when the page opened raises no toast.
    _updateTask();
    _listener = connect(&DataImportCoordinator::instance(), &DataImportCoordinator::currentTaskChanged, this,
                        [this] { _updateTask(); });
    _timer = new QTimer(this);
    _timer->setInterval(1000);
    connect(_timer, &QTimer::timeout, this, &ImportProgressController::onTick);
    _timer->start();
}

void ImportProgressController::_stopMonitoring()
{
    if (_timer) {
        _timer->stop();
        // Deferred deletion also holds when the stop happens inside the timer's own timeout.
        _timer->deleteLater();
        _timer = nullptr;
    }
    if (_listener) {
        disconnect(_listener);
        _listener = {};
    }
}

void ImportProgressController::_updateTask()
{
    const auto current = DataImportCoordinator::instance().currentTask();
    // When the coordinator has no task or has moved on to another, the last copy of the followed
    // one is kept.
    if (!current || current->id != _taskId)
        return;
    // Read before the copy is overwritten. Uploading followed by completed toasts; uploading
    // followed by uploading does not.
    const std::optional<ImportStatus> before = _followed ? std::optional(_followed->status) : std::nullopt;
    // Must precede _onStatusChanged, which reads the final counts from _followed.
    _followed = *current;
    if (before && *before != current->status)
        _onStatusChanged(current->status);
    updateView();
}

void ImportProgressController::_onStatusChanged(ImportStatus status)
{
    QString message;
    switch (status) {
    case ImportStatus::completed: message = completedText(*_followed); break;
    case ImportStatus::failed: message = kFailed; break;
    case ImportStatus::cancelled: message = kCancelled; break;
    // The running phases pass without a toast.
    default: return;
    }
    Toast::show(context() ? context() : Routes::currentContext(), message);
}

void ImportProgressController::_updateElapsedTime()
{
    // An end time freezes the value. A task started at 1000 ms and seen at 4500 ms shows 3500 ms.
    if (_followed && !_followed->endTime)
        _followed->elapsedMs = base::DateTime::now().ms() - _followed->startTime.ms();
}

void ImportProgressController::onTick()
{
    _updateElapsedTime();
    updateView();
}

void ImportProgressController::toggleLogs()
{
    _showLogs = !_showLogs;
    updateView();
}

void ImportProgressController::finish()
{
    GlobalRouteHistoryService::instance().goBack(context());
}

} // namespace tavrio
