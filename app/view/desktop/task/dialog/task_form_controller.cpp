/*
 * Keeps the form values behind a task dialog and calls updateView after each change made through
 * its update methods. Subclasses implement submit and run resolveEstimate first, which either
 * yields the time to store or sets the error text. The tag controller and the task service are
 * looked up on first use.
 */
#include "app/view/desktop/task/dialog/task_form_controller.h"

#include "app/service/task/task_service.h"
#include "app/view/desktop/note/tag_popup_controller.h"

namespace tavrio {

TaskFormController::TaskFormController(QObject *parent) : ui_kit::MvcContextController(parent) {}

TaskFormController::~TaskFormController() = default;

TagPopupController &TaskFormController::tagPopupController()
{
    if (!_tags) {
        _tags = new TagPopupController(TagPopupController::kTaskType, QString(), this);
        connect(_tags, &TagPopupController::ownerUpdateRequested, this, [this] { updateView(); });
    }
    return *_tags;
}

QStringList TaskFormController::selectedTags() const
{
    QStringList out;
    if (_tags)
        for (const QString &tag : _tags->selectTags)
            if (!tag.trimmed().isEmpty())
                out << tag.trimmed();
    return out;
}

void TaskFormController::updateDifficulty(std::optional<int> value)
{
    // An empty value falls back to 3.
    difficulty = value.value_or(kDefaultDifficulty);
    updateView();
}

void TaskFormController::updateUrgency(bool value)
{
    urgent = value;
    updateView();
}

void TaskFormController::updateImportance(bool value)
{
    important = value;
    updateView();
}

void TaskFormController::updateUnit(const QString &unit)
{
    estimate.unit = unit;
    updateView();
}

void TaskFormController::removeTag(const QString &name)
{
    // Removal is a toggle, so the name is expected to be selected at this point.
    tagPopupController().toggleTag(name);
    updateView();
}

TaskService &TaskFormController::taskService()
{
    // The service is kept after the first lookup; setting it to null makes the next call look it
    // up again.
    if (!_service)
        _service = &TaskService::forSpace();
    return *_service;
}

bool TaskFormController::resolveEstimate(std::optional<qint64> *out)
{
    bool ok = false;
    *out = _estimateEdit.resolve(estimate, &ok);
    estimateError = ok ? QString() : TaskEstimateEdit::kInvalid;
    if (!ok)
        updateView();
    return ok;
}

} // namespace tavrio
