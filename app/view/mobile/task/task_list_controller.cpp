/*
 * Loads the tasks for the current tags and date, splits them by status and fetches a progress text
 * for each. fetchTask() fills tasksByStatus, tasks and the counts, then fetchAllTaskProgress()
 * fills taskProgress; both call updateView() so the view redraws from these fields. Switching the
 * status shows the cached rows at once and then reloads in the background. The coroutines hold a
 * QPointer to the controller and check it after waiting, since it may be deleted meanwhile.
 */
#include "app/view/mobile/task/task_list_controller.h"

#include "app/service/content/content_support.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/task_progress.h"
#include "app/view/mobile/task/task_row_map.h"
#include "base/error.h"

#include <QDebug>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <tuple>
#include <vector>

namespace tavrio {

using cloud_client::ZoltTask;

TaskListController::TaskListController(int status, MobileTaskController *owner, std::optional<QDate> date,
                                       QStringList tags, TaskService *service, QObject *parent)
    : ui_kit::MvcController(parent), taskService(service), completedStatus(status), selectTags(std::move(tags)),
      selectDate(date), parentController(owner)
{
}

void TaskListController::sortTasks(QList<ZoltTask> &list)
{
    // Tuples compare field by field and smaller sorts first, so true maps to 0 for urgency and
    // importance but to 1 for completion. An open urgent task gives (0, 0, 1, 1) and comes before
    // an open important one with (0, 1, 0, 1). Missing flags count as false and a missing
    // difficulty as 1.
    const auto key = [](const ZoltTask &task) {
        return std::make_tuple(task.isCompleted ? 1 : 0, task.urgency.value_or(false) ? 0 : 1,
                               task.importance.value_or(false) ? 0 : 1, task.difficulty.value_or(1));
    };
    std::sort(list.begin(), list.end(), [&](const ZoltTask &a, const ZoltTask &b) { return key(a) < key(b); });
}

QCoro::Task<void> TaskListController::fetchTask(bool showLoading)
{
    QPointer<TaskListController> self(this);
    // A quiet reload still shows the loading state when there are no rows to keep on screen.
    if (showLoading || tasks.isEmpty()) {
        setLoading(true);
        updateView();
    }
    try {
        const QString day = selectDate ? selectDate->toString(QStringLiteral("yyyy-MM-dd")) : QString();
        QList<ZoltTask> found = co_await taskService->queryTaskList(QString(), selectTags, day);
        if (!self)
            co_return;
        // The service caps the list; never show more even if a store answers more.
        if (found.size() > kMaxTasks)
            found = found.mid(0, kMaxTasks);
        // Counted after the cut, so the two counts add up to the rows held here.
        pendingCount = int(std::count_if(found.begin(), found.end(), [](const ZoltTask &t) { return !t.isCompleted; }));
        completedCount = int(found.size()) - pendingCount;
        // Sorting before the split gives the three lists the same order.
        sortTasks(found);
        QList<QVariantMap> all;
        QList<QVariantMap> pending;
        QList<QVariantMap> done;
        for (const auto &task : found) {
            QVariantMap row = task_rows::toRow(task);
            (task_rows::isCompleted(row) ? done : pending) << row;
            all << row;
        }
        // The keys are the status values: 0 for all, 1 for pending and 2 for completed.
        tasksByStatus = {{0, all}, {1, pending}, {2, done}};
        tasks = taskListForStatus(completedStatus);
        // A failed progress query is handled inside, so it doesn't reach the catch below and clear
        // the list.
        co_await fetchAllTaskProgress(all);
        if (!self)
            co_return;
    } catch (const std::exception &e) {
        // The exception may arrive after the controller is gone, so this check must come before
        // any member is touched.
        if (!self)
            co_return;
        qDebug().noquote() << "Error fetching tasks: " + base::errorMessage(e);
        tasks.clear();
        taskProgress.clear();
    }
    setLoading(false);
    updateView();
}

QCoro::Task<void> TaskListController::refresh()
{
    co_await fetchTask(true);
}

void TaskListController::refilterTasks()
{
    content::startDetached(fetchTask(false), QStringLiteral("刷新任务列表失败"));
}

// Swaps in the cached rows first so the list reacts at once. The reload that follows is quiet
// unless the chosen status has no rows.
void TaskListController::updateCompletedStatus(int status)
{
    if (status == completedStatus)
        return;
    completedStatus = status;
    tasks = taskListForStatus(status);
    updateView();
    refilterTasks();
}

// An unknown status gives an empty list; find() is used because operator[] isn't available on a
// const map and would insert the key.
QList<QVariantMap> TaskListController::taskListForStatus(int status) const
{
    const auto it = tasksByStatus.find(status);
    return it == tasksByStatus.end() ? QList<QVariantMap>() : it->second;
}

QCoro::Task<void> TaskListController::fetchAllTaskProgress(QList<QVariantMap> rows)
{
    QPointer<TaskListController> self(this);
    // All item queries are started before any is awaited, so they run together.
    std::vector<std::pair<QVariantMap, QCoro::Task<QList<cloud_client::ZoltTaskNode>>>> pending;
    for (const auto &row : rows) {
        const QString uuid = task_rows::uuidOf(row);
        if (uuid.isEmpty())
            continue;
        pending.emplace_back(row, taskService->queryTaskNodeListByTaskId(uuid));
    }
    QHash<QString, QString> progress;
    // The loop works on local data only, so it can finish even when the controller is deleted
    // between two queries; the members are touched after the check below.
    for (auto &[row, query] : pending) {
        const QString uuid = task_rows::uuidOf(row);
        const bool completed = task_rows::isCompleted(row);
        try {
            const auto items = co_await std::move(query);
            progress.insert(uuid, task_progress::calculate(items, completed));
        } catch (const std::exception &e) {
            qDebug().noquote() << "Error getting task progress for " + uuid + ": " + base::errorMessage(e);
            // A failed query gets the same text as a task without items, so one error doesn't cost
            // the other rows their progress.
            progress.insert(uuid, completed ? QStringLiteral("1/1") : QStringLiteral("0/1"));
        }
    }
    if (!self)
        co_return;
    taskProgress = progress;
    updateView();
}

// Does nothing once the parent controller is gone.
QCoro::Task<void> TaskListController::syncAndRefresh()
{
    if (QPointer<MobileTaskController> owner = parentController)
        co_await owner->syncAndRefresh();
}

} // namespace tavrio
