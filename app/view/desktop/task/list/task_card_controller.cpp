/*
 * Turns one row of the task list into the values a card displays, and carries the card's actions
 * back to the list and the task service. The getters convert the row anew at each call, so a
 * change to the row shows at the next read. Missing values get defaults here, which spares the
 * card from handling them. updateTags() is the one method that suspends, and it guards against the
 * card going away meanwhile.
 */
#include "app/view/desktop/task/list/task_card_controller.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_page_controller.h"
#include "app/view/desktop/task/task_colors.h"

#include <QPointer>

namespace tavrio {

TaskCardController::TaskCardController(TableRow data, TaskController *list, QObject *parent)
    : ui_kit::MvcContextController(parent), taskData(std::move(data)), taskController(list)
{
}

TaskCardController::~TaskCardController() = default;

// Nothing is cached, so callers that need several fields can keep the returned copy.
cloud_client::ZoltTask TaskCardController::task() const
{
    return TaskPageController::rowTask(taskData);
}

QString TaskCardController::title() const
{
    const auto name = task().name;
    return name && !name->isEmpty() ? *name : kUnnamed;
}

std::optional<base::DateTime> TaskCardController::createTime() const
{
    return task().createTime;
}

bool TaskCardController::isCompleted() const
{
    return task().isCompleted;
}

QString TaskCardController::statusText() const
{
    return isCompleted() ? QStringLiteral("已完成") : progressText();
}

// Read from the row itself, not through task(). A missing row, a missing key and a null value all
// give "-".
QString TaskCardController::progressText() const
{
    const QVariant progress = taskData ? taskData->value(QStringLiteral("progress")) : QVariant();
    return progress.isValid() && !progress.isNull() ? progress.toString() : QStringLiteral("-");
}

std::optional<qint64> TaskCardController::estimatedTime() const
{
    return task().estimatedTime;
}

QString TaskCardController::formattedEstimatedTime() const
{
    return ZoltDateUtils::formatDuration(estimatedTime());
}

int TaskCardController::difficulty() const
{
    return int(task().difficulty.value_or(1));
}

QColor TaskCardController::difficultyColor() const
{
    return ZoltTaskUtils::difficultyColor(difficulty());
}

bool TaskCardController::isImportant() const
{
    return task().importance.value_or(false);
}

bool TaskCardController::isUrgent() const
{
    return task().urgency.value_or(false);
}

// Depends on both flags together, so changing the urgency can change this colour too.
QColor TaskCardController::importanceColor() const
{
    return ZoltTaskUtils::importanceUrgencyColor(isImportant(), isUrgent());
}

std::optional<QString> TaskCardController::tags() const
{
    return task().tags;
}

// Splitting an empty string yields one empty part, which is dropped, so no tags gives an empty
// list; "a,,b" gives "a" and "b".
QStringList TaskCardController::tagList() const
{
    QStringList out;
    for (const QString &part : tags().value_or(QString()).split(u','))
        if (!part.trimmed().isEmpty())
            out << part;
    return out;
}

bool TaskCardController::isFilterTag(const QString &name) const
{
    return taskController && taskController->isSelectTag(name);
}

void TaskCardController::openTask(QObject *context)
{
    const QString uuid = taskData ? taskData->value(QStringLiteral("uuid")).toString() : QString();
    if (!uuid.isEmpty())
        NavigationHelper::navigateToTaskDetail(context, uuid);
}

void TaskCardController::selectTag(const QString &name)
{
    if (taskController)
        taskController->toggleTag(name);
}

// Created at the first call and filled from the row's tags then. Later calls return the same
// object with the user's selection intact.
TagPopupController &TaskCardController::tagPopupController()
{
    if (!_tags) {
        _tags = new TagPopupController(TagPopupController::kTaskType, QString(), this);
        _tags->setSelectTags(tags().value_or(QString()));
    }
    return *_tags;
}

// Everything needed after a suspension is copied into the frame first: the row, the list and the
// chosen names. Names are trimmed and blanks dropped, so " a ", "" and "b" are stored as "a,b".
QCoro::Task<void> TaskCardController::updateTags()
{
    QPointer<TaskCardController> self(this);
    TableRow row = taskData;
    QStringList names;
    for (const QString &name : tagPopupController().selectTags)
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    // The tags go onto the task as stored now: what another writer changed meanwhile stays.
    const QString uuid = task().uuid.toString();
    QPointer<TaskController> list(taskController);
    auto updated = list ? co_await list->storedTask(uuid) : co_await taskService().queryTask(uuid);
    // The card may be gone after the wait, or the task may not have been found; either way nothing
    // is written.
    if (!self || !updated)
        co_return;
    updated->tags = names.join(u',');
    co_await self->taskService().updateTask(*updated);
    // The row is the list's own: it keeps the new tags even if the card went.
    if (row)
        row->insert(QStringLiteral("tags"), names.join(u','));
    if (self)
        self->updateView();
}

// Chosen at first use and then kept: the list's service when there is a list, otherwise the one
// from forSpace().
TaskService &TaskCardController::taskService()
{
    if (!_service)
        _service = taskController ? taskController->taskService() : &TaskService::forSpace();
    return *_service;
}

} // namespace tavrio
