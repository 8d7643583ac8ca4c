/*
 * Holds the editable fields of one task for the edit page and writes them back on request.
 * fetchTaskInfo() fills them from the stored task when the view starts, the update methods change
 * them and refresh the view, and submit() merges them into a copy that goes to the service. The
 * stored task is replaced only after that update has completed.
 */
#include "app/view/mobile/task/edit/mobile_task_edit_controller.h"

#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/tag_popup_controller.h"

#include <QPointer>

namespace tavrio {

MobileTaskEditController::MobileTaskEditController(cloud_client::ZoltTask t, TaskService *service, QObject *parent)
    : ui_kit::MvcContextController(parent), task(std::move(t)), _taskService(service)
{
}

MobileTaskEditController::~MobileTaskEditController() = default;

TagPopupController *MobileTaskEditController::tagPopupController()
{
    if (!_tags) {
        _tags = new TagPopupController(TagPopupController::kTaskType, SpaceUtil::getCurrentSpaceId(), this);
        connect(_tags, &TagPopupController::ownerUpdateRequested, this, &MobileTaskEditController::updateView);
    }
    return _tags;
}

TaskService *MobileTaskEditController::taskService()
{
    // A service passed to the constructor wins; without one, the instance for the current space is
    // looked up on first use and kept.
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return _taskService;
}

void MobileTaskEditController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    fetchTaskInfo();
}

void MobileTaskEditController::fetchTaskInfo()
{
    tagPopupController()->setSelectTags(task.tags.value_or(QString()));
    name = task.name.value_or(QString());
    description = task.description.value_or(QString());
    // Kept so that submit() can give the conversion back to milliseconds what was first shown,
    // along with the stored value.
    _shownEstimate = task_estimate::show(task.estimatedTime.value_or(0));
    estimateValue = _shownEstimate.value;
    estimateUnit = _shownEstimate.unit;
    difficulty = int(task.difficulty.value_or(3));
    urgent = task.urgency.value_or(false);
    important = task.importance.value_or(false);
    updateView();
}

void MobileTaskEditController::updateUrgency(bool value)
{
    urgent = value;
    updateView();
}

void MobileTaskEditController::updateImportance(bool value)
{
    important = value;
    updateView();
}

void MobileTaskEditController::updateDifficulty(std::optional<int> value)
{
    difficulty = value.value_or(3);
    updateView();
}

void MobileTaskEditController::removeTag(const QString &tag)
{
    tagPopupController()->toggleTag(tag);
    updateView();
}

QCoro::Task<bool> MobileTaskEditController::submit()
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    QPointer<MobileTaskEditController> self(this);
    // Working on a copy carries over the fields not edited here and leaves the task as it was if
    // the update throws.
    cloud_client::ZoltTask edited = task;
    edited.name = trimmed;
    edited.description = description.trimmed();
    edited.estimatedTime = task_estimate::toMs(estimateValue, estimateUnit, _shownEstimate,
                                               task.estimatedTime.value_or(0));
    edited.difficulty = difficulty;
    edited.urgency = urgent;
    edited.importance = important;
    edited.tags = tagPopupController()->selectTags.join(QLatin1Char(','));
    TaskService *service = taskService();
    co_await service->updateTask(edited);
    // The controller may be destroyed during the await, so the member is reached only through the
    // guarded pointer; the answer is true either way.
    if (self)
        self->task = edited;
    co_return true;
}

} // namespace tavrio
