/*
 * Stores the values of the create-task dialog as a task and reports success through submitted().
 * submit() turns the typed estimate into milliseconds, lets the base class build the task, awaits
 * the task service and then publishes the result. The _submitting flag admits one submission at a
 * time.
 */
#include "app/view/desktop/search/link_set_detail/quick_create_task_controller.h"

#include "app/service/task/task_service.h"

#include <QPointer>

namespace tavrio {

// Any unit other than day or hour counts as minutes. "2" with hours gives 2 * 3'600'000 =
// 7'200'000, while "1.5" fails the conversion and gives 0.
qint64 QuickCreateTaskController::estimateMs(const TaskEstimate &estimate)
{
    bool ok = false;
    const qint64 number = estimate.number.trimmed().toLongLong(&ok);
    const qint64 unit = estimate.unit == TaskEstimate::kDay    ? 86'400'000
                        : estimate.unit == TaskEstimate::kHour ? 3'600'000
                                                               : 60'000;
    return ok ? number * unit : 0;
}

QCoro::Task<bool> QuickCreateTaskController::submit()
{
    // A second click during a running submission would otherwise store the task twice.
    if (_submitting)
        co_return false;
    const cloud_client::ZoltTask task = buildTask(estimateMs(estimate));
    // The dialog may be destroyed while the service works, so members are touched after the await
    // only through this check.
    QPointer<QuickCreateTaskController> self(this);
    _submitting = true;
    try {
        co_await taskService().createTask(task);
    } catch (...) {
        // Clearing the flag lets the user try again; the exception still reaches the caller.
        if (self)
            self->_submitting = false;
        throw;
    }
    // The task is stored even though the controller is gone, so the answer stays true, without a
    // signal.
    if (!self)
        co_return true;
    _submitting = false;
    // Set before the signal, so that slots can already read the created task.
    _created = task;
    Q_EMIT submitted();
    co_return true;
}

} // namespace tavrio
