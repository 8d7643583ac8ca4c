/*
 * Loads, filters and changes the work log of one task through TaskService, and emits updateView
 * when the shown list was replaced or patched. setTask names the task and starts a load;
 * openTaskNode with a node names the item that new notes go to. Adding and deleting reload the
 * list, while a changed duration is patched in place. The coroutines may outlive this object, so
 * they check a QPointer after a co_await before they touch members again.
 */
#include "app/view/desktop/task/detail/progress/task_node_progress_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/task/task_service.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace tavrio {

TaskNodeProgressController::TaskNodeProgressController(QObject *parent)
    : QObject(parent), _taskService(&TaskService::forSpace())
{
}

TaskNodeProgressController::~TaskNodeProgressController() = default;

void TaskNodeProgressController::openTaskNode(const cloud_client::ZoltTaskNode &node, quint64 generation)
{
    // A generation lower than the last accepted one is ignored, so a late call cannot replace a
    // newer selection; an equal one is accepted.
    if (generation < _generation)
        return;
    _generation = generation;
    _taskNodeId = node.uuid.toString();
}

void TaskNodeProgressController::setTask(const cloud_client::ZoltTask &task)
{
    _taskId = task.uuid.toString();
    content::startDetached(fetchRecordList(), QStringLiteral("[TaskNodeProgress] load"));
}

void TaskNodeProgressController::setInputText(const QString &text)
{
    if (_inputText == text)
        return;
    _inputText = text;
    Q_EMIT inputTextChanged(text);
}

QList<TaskNodeProgressController::Record> TaskNodeProgressController::progressEntries(QList<Record> records)
{
    records.erase(std::remove_if(
                      records.begin(), records.end(),
                      [](const Record &r) {
        // A record without an event type compares as an empty string, matches no kind and is
        // dropped.
        const QString kind = r.eventType.value_or(QString());
        return kind != kProgressEvent && kind != kCompletedEvent && kind != kCancelEvent;
                      }),
                  records.end());
    // A record without a time counts as 0 and sorts behind later times: 5, none, 9 becomes 9, 5,
    // none. The stable sort keeps the incoming order of equal times.
    const auto timeOf = [](const Record &r) { return r.eventTime ? r.eventTime->ms() : 0; };
    std::stable_sort(records.begin(), records.end(),
                     [&timeOf](const Record &a, const Record &b) { return timeOf(a) > timeOf(b); });
    return records;
}

QCoro::Task<void> TaskNodeProgressController::fetchRecordList()
{
    QPointer<TaskNodeProgressController> self(this);
    // Each load takes a number. If load 2 starts while load 1 is waiting, load 1 finds 1 against 2
    // when it ends and drops its result, so the records of an earlier task cannot replace those of
    // a later one.
    const quint64 ticket = ++_loads;
    const QString taskId = _taskId.value_or(QString());
    // Kept in a local because this object may be gone after the first co_await; progressEntries is
    // static and can still be called then.
    TaskService *service = _taskService;
    QList<Record> records;
    if (!taskId.isEmpty()) {
        records = progressEntries(co_await service->queryTaskNodeRecordList(taskId));
        // Stored records carry no item: the rows name it from the task's items.
        const QList<cloud_client::ZoltTaskNode> nodes = co_await service->queryTaskNodeListByTaskId(taskId);
        QHash<QString, cloud_client::ZoltTaskNode> items;
        for (const auto &item : nodes)
            items.insert(item.uuid.toString(), item);
        for (auto &record : records)
            if (!record.taskNode && record.taskNodeId && items.contains(*record.taskNodeId))
                record.taskNode = items.value(*record.taskNodeId);
    }
    if (!self || ticket != _loads)
        co_return;
    // Without a task id nothing is queried, and the empty list is published here.
    _records = std::move(records);
    Q_EMIT updateView();
}

QCoro::Task<void> TaskNodeProgressController::addProgressText()
{
    const QString text = _inputText;
    if (text.isEmpty())
        co_return;
    QPointer<TaskNodeProgressController> self(this);
    Record record;
    record.uuid = cloud_client::UuidValue::generate();
    record.taskId = _taskId;
    record.taskNodeId = _taskNodeId;
    record.eventType = kProgressEvent;
    record.eventData = text;
    co_await _taskService->createTaskNodeRecord(record);
    if (!self)
        co_return;
    setInputText(QString());
    co_await fetchRecordList();
    // The reload suspends as well, so self has to be checked a second time before the callback is
    // read.
    if (self && _onChanged)
        _onChanged();
}

QCoro::Task<void> TaskNodeProgressController::updateTaskNodeRecord(Record record)
{
    QPointer<TaskNodeProgressController> self(this);
    // The item is shown from the task's items; the stored row has no such column.
    record.taskNode.reset();
    co_await _taskService->updateTaskNodeRecord(record);
    if (!self)
        co_return;
    // Only the duration is copied into the shown record. The order depends on the event time
    // alone, so neither a reload nor a new sort is needed.
    for (auto &shown : _records)
        if (shown.uuid.toString() == record.uuid.toString())
            shown.actualTime = record.actualTime;
    Q_EMIT updateView();
}

QCoro::Task<void> TaskNodeProgressController::deleteTaskNodeRecord(Record record)
{
    QPointer<TaskNodeProgressController> self(this);
    co_await _taskService->deleteTaskNodeRecord(record.uuid.toString());
    if (self)
        co_await fetchRecordList();
}

void TaskNodeProgressController::openTaskNode(const Record &record)
{
    if (_onOpenItem && record.taskNodeId)
        _onOpenItem(*record.taskNodeId);
}

} // namespace tavrio
