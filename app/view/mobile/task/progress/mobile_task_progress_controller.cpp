/*
 * Loads, filters and changes the progress records of one task and holds the note text being typed.
 * Each write goes to the task service first and then reloads the list through fetchRecordList,
 * which is where records is replaced and the view told. A coroutine here may still be waiting when
 * the controller is destroyed, so each takes a QPointer to itself before its first co_await and
 * tests it before using members again. Service errors pass on to the caller.
 */
#include "app/view/mobile/task/progress/mobile_task_progress_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/mobile/task/progress/progress_record_line.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "base/clock.h"

#include <QPointer>

namespace tavrio {

MobileTaskProgressController::MobileTaskProgressController(QString id, std::optional<QString> node,
                                                           TaskService *taskService, QObject *parent)
    : ui_kit::MvcController(parent), taskId(std::move(id)), nodeId(std::move(node)), _taskService(taskService)
{
}

MobileTaskProgressController::~MobileTaskProgressController() = default;

// The pointer is kept after the first call, so a later change of the current space does not
// redirect this controller.
TaskService *MobileTaskProgressController::taskService()
{
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return _taskService;
}

// The equality test ends the round trip with the page, whose field reports its text here and is
// itself written from inputTextChanged.
void MobileTaskProgressController::setInputText(const QString &text)
{
    if (inputText == text)
        return;
    inputText = text;
    Q_EMIT inputTextChanged(text);
}

void MobileTaskProgressController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    content::startDetached(fetchRecordList(), QStringLiteral("加载进展记录失败"));
}

QCoro::Task<void> MobileTaskProgressController::fetchRecordList()
{
    QPointer<MobileTaskProgressController> self(this);
    QList<Record> loaded;
    try {
        loaded = co_await taskService()->queryTaskNodeRecordList(taskId);
    } catch (...) {
        // A failed load still refreshes the view, with the old records, before the error goes on.
        if (self)
            updateView();
        throw;
    }
    if (!self)
        co_return;
    // The current time stands in for records that have no event time, which places them as if they
    // happened just now.
    records = progress_records::shown(std::move(loaded), base::Clock::current().nowMs());
    updateView();
}

QCoro::Task<void> MobileTaskProgressController::addProgressText()
{
    QPointer<MobileTaskProgressController> self(this);
    // A note of spaces only stops here without a service call; "  done " is stored as "done".
    const QString text = inputText.trimmed();
    if (text.isEmpty())
        co_return;
    Record record;
    record.taskId = taskId;
    record.taskNodeId = nodeId;
    record.eventType = progress_texts::kProgressEvent;
    record.eventData = text;
    co_await taskService()->createTaskNodeRecord(std::move(record));
    if (!self)
        co_return;
    // Reached only when the service call did not throw, so a failed note stays in the input for
    // another try.
    setInputText(QString());
    co_await fetchRecordList();
}

QCoro::Task<void> MobileTaskProgressController::updateRecord(Record record)
{
    QPointer<MobileTaskProgressController> self(this);
    co_await taskService()->updateTaskNodeRecord(std::move(record));
    if (self)
        co_await fetchRecordList();
}

// Only the uuid goes to the service; the list is then reloaded rather than edited in place.
QCoro::Task<void> MobileTaskProgressController::deleteRecord(Record record)
{
    QPointer<MobileTaskProgressController> self(this);
    co_await taskService()->deleteTaskNodeRecord(record.uuid.toString());
    if (self)
        co_await fetchRecordList();
}

} // namespace tavrio
