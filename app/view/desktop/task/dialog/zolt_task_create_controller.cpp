/*
 * Turns the form values into a new task and stores it through the task service. submit runs in
 * order: refuse a second run, resolve the estimate, build the task, await the service, then
 * publish the result.
 */
#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"

#include "app/service/task/task_service.h"
#include "base/date_time.h"

#include <QPointer>

namespace tavrio {

ZoltTaskCreateController::ZoltTaskCreateController(QObject *parent) : TaskFormController(parent) {}

cloud_client::ZoltTask ZoltTaskCreateController::buildTask(std::optional<qint64> estimatedTime) const
{
    cloud_client::ZoltTask task;
    task.createTime = base::DateTime::now();
    task.name = name;
    task.description = description;
    task.estimatedTime = estimatedTime;
    task.difficulty = difficulty;
    task.urgency = urgent;
    task.importance = important;
    task.tags = tagsText();
    return task;
}

QCoro::Task<bool> ZoltTaskCreateController::submit()
{
    if (_submitting)
        co_return false;
    std::optional<qint64> estimatedTime;
    if (!resolveEstimate(&estimatedTime))
        co_return false;
    const cloud_client::ZoltTask task = buildTask(estimatedTime);
    // The controller can be destroyed with its dialog during the await, so members are touched
    // afterwards only if this pointer is still set.
    QPointer<ZoltTaskCreateController> self(this);
    _submitting = true;
    try {
        co_await taskService().createTask(task);
    } catch (...) {
        // The dialog stays open for another try.
        if (self)
            self->_submitting = false;
        throw;
    }
    if (!self)
        co_return true;
    _submitting = false;
    // Set before the signal, because the handler connected in createHost reads createdTask.
    _created = task;
    Q_EMIT submitted();
    co_return true;
}

} // namespace tavrio
