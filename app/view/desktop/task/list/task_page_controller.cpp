/*
 * Loads a page of tasks with the current filters and then adds the item progress to its rows.
 * reload() either starts a refresh or asks the running load for another pass; queryPage() runs the
 * passes of loadOnce() and restores the selection afterwards. loadOnce() replaces the rows and
 * hands over to fetchAllTaskProgress(), which writes into the shared row maps. The coroutines can
 * outlive the controller, so they copy _alive and check it after waiting, before they touch a
 * member again.
 */
#include "app/view/desktop/task/list/task_page_controller.h"

#include "app/service/task/task_service.h"
#include "app/widgets/app_bar_timer/timer_math.h"
#include "base/console.h"
#include "base/error.h"
#include "base/variant_json.h"

#include <QPointer>

namespace tavrio {

using cloud_client::ZoltPageFilter;

namespace {

// A null row and a row without a uuid both give the empty string.
QString uuidOf(const TableRow &row)
{
    return row ? row->value(QStringLiteral("uuid")).toString() : QString();
}

} // namespace

TaskPageController::TaskPageController(TaskService *service, QObject *parent)
    : ZoltPageTableController(parent), taskService(service)
{
}

// The flag lives in shared memory, so a suspended coroutine can still read it after the controller
// is gone.
TaskPageController::~TaskPageController()
{
    *_alive = false;
}

cloud_client::ZoltTask TaskPageController::rowTask(const TableRow &row)
{
    // Works on a copy: the display text stored under "progress" is left out of the conversion but
    // stays in the row. A null row converts an empty map.
    QVariantMap map = row ? *row : QVariantMap();
    map.remove(QStringLiteral("progress"));
    return cloud_client::ZoltTask::fromJson(base::variantToJson(map));
}

QCoro::Task<void> TaskPageController::reload()
{
    // Returns at once here, so a caller that awaits this does not yet have the new rows; the pass
    // asked for runs inside queryPage().
    if (isLoading()) {
        _again = true;
        co_return;
    }
    co_await refresh();
}

QCoro::Task<void> TaskPageController::queryPage()
{
    auto alive = _alive;
    std::exception_ptr failure;
    do {
        // Cleared before the load, not after it, so that a reload() arriving during the wait
        // raises it again and causes another pass.
        _again = false;
        try {
            co_await loadOnce();
        } catch (...) {
            // Kept rather than thrown on, so the selection and the view are brought up to date
            // first. A failure also ends the loop, even if another pass was asked for.
            failure = std::current_exception();
        }
        if (!*alive)
            co_return;
    } while (_again && !failure);
    // Done after the last pass, because loadOnce() resets selectedRow. If the load failed, the
    // uuid is looked up in the rows still held.
    if (_reselect) {
        selectedRow = -1;
        for (size_t i = 0; i < rows.size(); ++i)
            if (uuidOf(rows[i]) == *_reselect)
                selectedRow = int(i);
        _reselect.reset();
    }
    selectItems.clear();
    updateView();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> TaskPageController::loadOnce()
{
    auto alive = _alive;
    ++_loads;
    setLoading(true);
    updateView();
    QList<ZoltPageFilter> globals;
    if (!tags.isEmpty()) {
        base::Json values = base::Json::array();
        for (const QString &tag : tags)
            values.push_back(tag.toStdString());
        globals.push_back({QStringLiteral("tags"), std::nullopt, values});
    }
    if (dateFilter)
        globals.push_back(
            {QStringLiteral("completeDate"), std::nullopt, base::Json::array({dateFilter->toStdString()})});
    QList<ZoltPageFilter> columns;
    // Status 1 sends isCompleted [false] and status 2 sends [true]; any other value sends no such
    // filter.
    if (statusIndex == 1 || statusIndex == 2)
        columns.push_back({QStringLiteral("isCompleted"), std::nullopt, base::Json::array({statusIndex == 2})});
    const auto response = co_await taskService->queryPage(createPageRequest(globals, columns));
    if (!*alive)
        co_return;
    // An unusable reply leaves the previous rows, page total and selection as they were.
    if (response.code != 200 || !response.data || !response.data->is_object() || !response.data->contains("list"))
        co_return;
    const base::Json &data = *response.data;
    std::vector<TableRow> loaded;
    for (const auto &item : data["list"])
        if (item.is_object())
            loaded.push_back(std::make_shared<QVariantMap>(base::jsonToVariant(item).toMap()));
    rows = std::move(loaded);
    pageTotal = data.contains("pageTotal") && data["pageTotal"].is_number_integer()
                    ? int(data["pageTotal"].get<qint64>())
                    : 1;
    selectedRow = -1;
    co_await fetchAllTaskProgress();
}

QCoro::Task<void> TaskPageController::fetchAllTaskProgress()
{
    auto alive = _alive;
    TaskService *service = taskService;
    // Captures nothing and takes its arguments by value, so they live in the coroutine's own frame
    // and do not depend on the lambda or the controller.
    auto progressOf = [](TaskService *service, TableRow row) -> QCoro::Task<void> {
        const QString uuid = uuidOf(row);
        if (uuid.isEmpty()) {
            row->insert(QStringLiteral("progress"), QStringLiteral("-"));
            co_return;
        }
        try {
            const auto items = co_await service->queryTaskNodeListByTaskId(uuid);
            row->insert(QStringLiteral("progress"), calculateTaskProgress(items));
        } catch (const std::exception &e) {
            // Caught per row, so one failed query shows "-" in its row and the others still get
            // their figures.
            base::printLine(QStringLiteral("Error getting task progress for ") + uuid + QStringLiteral(": ")
                            + base::errorMessage(e));
            row->insert(QStringLiteral("progress"), QStringLiteral("-"));
        }
    };
    // Started together (tasks run eagerly), then awaited one by one.
    std::vector<QCoro::Task<void>> running;
    // These shared pointers keep the row maps alive if rows is replaced during the wait.
    const std::vector<TableRow> snapshot = rows;
    running.reserve(snapshot.size());
    for (const TableRow &row : snapshot)
        running.push_back(progressOf(service, row));
    for (auto &task : running)
        co_await task;
    if (*alive)
        updateView();
}

QString TaskPageController::calculateTaskProgress(const QList<cloud_client::ZoltTaskNode> &items)
{
    return taskItemProgress(items);
}

// The key only finds the current selection; the query itself uses neither the key nor the filters.
// A failed query gives an empty list.
QCoro::Task<std::vector<FilterItemPtr>> TaskPageController::queryPageFilter(QString key, QList<ZoltPageFilter>)
{
    auto alive = _alive;
    const auto response = co_await taskService->queryPageFilter();
    std::vector<FilterItemPtr> items;
    if (!*alive || response.code != 200 || !response.data || !response.data->contains("list"))
        co_return items;
    FilterController *filter = getFilterController(key);
    const auto selected = filter->getSelectList();
    for (const auto &value : (*response.data)["list"]) {
        // A value that is not a string becomes its JSON text, so the number 3 is offered as "3".
        const QString text = value.is_string() ? QString::fromStdString(value.get<std::string>())
                                               : QString::fromStdString(value.dump());
        bool isSelected = false;
        for (const auto &s : selected)
            if (s && *s == text)
                isSelected = true;
        items.push_back(std::make_shared<FilterItem>(FilterItem{text, isSelected}));
    }
    co_return items;
}

} // namespace tavrio
