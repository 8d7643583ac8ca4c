/*
 * Ties one issue record to the note document that edits its answer. Loading reads the answer from
 * _issue; saving sends a copy of the issue with the new answer to the task service and writes the
 * stored answer back into _issue. takeStored brings in a newer record from outside. Callbacks that
 * run later hold the controller through QPointer, since it may be deleted while a step waits.
 */
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"

namespace tavrio {

TaskIssueEditorController::TaskIssueEditorController(cloud_client::ZoltTaskNodeIssue issue, QObject *parent)
    : QObject(parent), _issue(std::move(issue)), _taskService(&TaskService::forSpace())
{
    _document = new TaskNoteDocument(kCachePrefix, QMarginsF(8, 8, 40, 8), SpaceUtil::getCurrentSpaceId(), this);
    connect(_document, &TaskNoteDocument::changed, this, &TaskIssueEditorController::updateView);
    connect(_document, &TaskNoteDocument::toastRequested, this, &TaskIssueEditorController::toastRequested);
}

TaskIssueEditorController::~TaskIssueEditorController() = default;

editor::YsEditController *TaskIssueEditorController::editController() const
{
    return _document->editController();
}

bool TaskIssueEditorController::unsaved() const
{
    return _document->unsaved();
}

QCoro::Task<void> TaskIssueEditorController::fetchNote()
{
    // The answer as the issue list last read it, so a follow sees a newer one.
    QPointer<TaskIssueEditorController> self(this);
    co_await _document->load(_issue.uuid.toString(), [self]() -> QCoro::Task<QString> {
        // Read at the time of the call, not when fetchNote starts; an unanswered issue gives an
        // empty text.
        co_return self ? self->_issue.answer.value_or(QString()) : QString();
    });
}

void TaskIssueEditorController::takeStored(const cloud_client::ZoltTaskNodeIssue &issue)
{
    // The comparison must come before _issue is overwritten. A new title alone leaves the document
    // untouched.
    const bool answered = issue.answer != _issue.answer;
    _issue = issue;
    if (answered)
        content::startDetached(_document->follow(), QStringLiteral("[TaskNodeIssue] follow"));
}

void TaskIssueEditorController::saveCache()
{
    _document->saveCache();
}

QCoro::Task<void> TaskIssueEditorController::saveNote()
{
    // Service and issue are copied before the wait, so the store can still go through when this
    // controller is gone.
    TaskService *service = _taskService;
    const cloud_client::ZoltTaskNodeIssue issue = _issue;
    QPointer<TaskIssueEditorController> self(this);
    co_await _document->save(
        [service, issue, self](QString json) { return storeAnswer(service, issue, std::move(json), self); });
}

QCoro::Task<bool> TaskIssueEditorController::storeAnswer(TaskService *service, cloud_client::ZoltTaskNodeIssue issue,
                                                         QString json, QPointer<TaskIssueEditorController> owner)
{
    issue.answer = json;
    const auto stored = co_await service->updateTaskIssue(issue);
    // Only the answer is taken over: a title that takeStored brought in during the wait would be
    // lost if the whole record were copied.
    if (stored && owner)
        owner->_issue.answer = stored->answer;
    co_return stored.has_value();
}

} // namespace tavrio
