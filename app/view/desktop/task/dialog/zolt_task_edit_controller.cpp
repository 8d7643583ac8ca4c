/*
 * Loads an existing task into the form and writes the edited values back through the task service.
 * Initialisation runs fetchTaskInfo, which overwrites every form value from the task, so it has to
 * come before any user edit. submit works on a copy and replaces the held task only after the
 * update succeeds.
 */
#include "app/view/desktop/task/dialog/zolt_task_edit_controller.h"

#include "app/service/task/task_service.h"
#include "app/view/desktop/note/tag_popup_controller.h"

#include <QPointer>

namespace tavrio {

// Inside the parentheses task means the parameter, which is left moved-from; code added to the
// body would see that one and not the member.
ZoltTaskEditController::ZoltTaskEditController(cloud_client::ZoltTask task, QObject *parent)
    : TaskFormController(parent), task(std::move(task))
{
}

void ZoltTaskEditController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    TaskFormController::onInitState(context, state);
    fetchTaskInfo();
}

void ZoltTaskEditController::fetchTaskInfo()
{
    tagPopupController().setSelectTags(task.tags.value_or(QString()));
    name = task.name.value_or(QString());
    description = task.description.value_or(QString());
    estimate = TaskEstimate::fromMs(task.estimatedTime);
    // Unless number or unit change, the stored estimate is saved back as it was.
    _estimateEdit = TaskEstimateEdit{estimate, task.estimatedTime};
    // Unset fields get form defaults: a task without a difficulty opens at 3, and missing flags
    // open as off.
    difficulty = int(task.difficulty.value_or(kDefaultDifficulty));
    urgent = task.urgency.value_or(false);
    important = task.importance.value_or(false);
    estimateError.clear();
    updateView();
}

QCoro::Task<bool> ZoltTaskEditController::submit()
{
    if (_submitting)
        co_return false;
    std::optional<qint64> estimatedTime;
    if (!resolveEstimate(&estimatedTime))
        co_return false;
    // Starting from the whole task keeps the fields that this form does not edit.
    cloud_client::ZoltTask updated = task;
    updated.name = name;
    updated.description = description;
    updated.estimatedTime = estimatedTime;
    updated.difficulty = difficulty;
    updated.urgency = urgent;
    updated.importance = important;
    updated.tags = tagsText();
    QPointer<ZoltTaskEditController> self(this);
    _submitting = true;
    try {
        co_await taskService().updateTask(updated);
    } catch (...) {
        if (self)
            self->_submitting = false;
        throw;
    }
    if (!self)
        co_return true;
    _submitting = false;
    // Reached only after a successful update, so after a failure the next try starts from the
    // earlier task again.
    task = updated;
    Q_EMIT submitted();
    co_return true;
}

} // namespace tavrio
