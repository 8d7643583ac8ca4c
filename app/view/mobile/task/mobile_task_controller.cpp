/*
 * Loads and keeps the state of the task tab. A refresh runs in sequence: tags, then the list with
 * the current filters, then the heat map and the statistics. Filter changes write the members
 * first, repaint, and then start a detached refresh that hands the filters to the list controller.
 * The coroutines hold a QPointer to the controller and test it after an await before touching
 * members again, since the tab can be destroyed meanwhile. Errors of the heat map and the
 * statistics are logged here; an error from the tag query ends the refresh before the list is
 * reached.
 */
#include "app/view/mobile/task/mobile_task_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/task/task_list_controller.h"
#include "base/date_time.h"
#include "base/error.h"

#include <QDebug>

#include <algorithm>

namespace tavrio {

namespace {

// Integers are tested first because is_number() accepts them too and would send them through
// double. So 12 gives "12", 2.5 gives "2.5" and a string passes unchanged; null, booleans, arrays
// and objects give nullopt, as does a missing key.
template <typename Data>
std::optional<QString> textMember(const Data &data, const char *key)
{
    if (!data || !data->is_object() || !data->contains(key))
        return std::nullopt;
    const base::Json &value = (*data)[key];
    if (value.is_number_integer())
        return QString::number(value.get<qint64>());
    if (value.is_number())
        return QString::number(value.get<double>());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return std::nullopt;
}

// A time in milliseconds as the desktop's task page shows it: its largest
// whole unit ("33秒", "5分钟", "2小时").
template <typename Data>
std::optional<QString> durationMember(const Data &data, const char *key)
{
    if (!data || !data->is_object() || !data->contains(key))
        return std::nullopt;
    const base::Json &value = (*data)[key];
    if (value.is_number_integer())
        return ZoltDateUtils::formatDuration(value.get<qint64>(), true);
    // A fractional time loses its fraction before formatting: 1999.9 counts as 1999 ms. Unlike in
    // textMember(), a string is not accepted.
    if (value.is_number())
        return ZoltDateUtils::formatDuration(qint64(value.get<double>()), true);
    return std::nullopt;
}

} // namespace

MobileTaskController::MobileTaskController(TaskService *taskService, QObject *parent)
    : ui_kit::MvcContextController(parent), _taskService(taskService)
{
}

MobileTaskController::~MobileTaskController() = default;

TaskService *MobileTaskController::taskService()
{
    // Looked up once and then kept, so the space that is current at the first call stays in use
    // for this controller's lifetime.
    if (!_taskService)
        _taskService = &TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId());
    return _taskService;
}

void MobileTaskController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    startRefresh();
    // Must be set before initListController(), which passes it to the new list. A repeated
    // initialisation therefore goes back to the pending tasks.
    completedStatus = 1;
    // The tab's AI message controller comes with the mobile AI chat pages; it
    // is created here, on first use, once that controller exists.
    initListController();
    startRefresh();
}

void MobileTaskController::onDispose()
{
    // The list is deleted here instead of being left to its QObject parent. Its QPointer turns
    // null with it, so a refresh() that resumes later skips the list step, and a second dispose
    // does nothing to the list.
    if (listController) {
        listController->onDispose();
        delete listController.data();
    }
    listController = nullptr;
    MvcContextController::onDispose();
}

void MobileTaskController::initListController()
{
    if (listController) {
        listController->onDispose();
        delete listController.data();
    }
    listController = new TaskListController(completedStatus, this, selectedDay, selectTags, taskService(), this);
}

void MobileTaskController::startRefresh()
{
    content::startDetached(refresh(), QStringLiteral("刷新任务失败"));
}

QCoro::Task<void> MobileTaskController::refresh()
{
    QPointer<MobileTaskController> self(this);
    co_await fetchTags();
    if (!self)
        co_return;
    // Runs after fetchTags() because that call drops selected tags that no longer exist; in the
    // other order the list would still filter by them.
    if (QPointer<TaskListController> list = listController) {
        list->selectTags = selectTags;
        list->selectDate = selectedDay;
        co_await list->refresh();
        if (!self)
            co_return;
    }
    co_await fetchHeartMap();
    if (!self)
        co_return;
    co_await fetchStatistic();
}

QCoro::Task<void> MobileTaskController::fetchTags()
{
    QPointer<MobileTaskController> self(this);
    // Awaited into a local first: assigning straight to the member would write into a destroyed
    // controller.
    const QStringList found = co_await taskService()->queryTaskTagList();
    if (!self)
        co_return;
    tags = found;
    // Keeps the selection a subset of the known tags, in its order: with A and B selected and B
    // and C found, B remains.
    selectTags.erase(std::remove_if(selectTags.begin(), selectTags.end(),
                                    [this](const QString &tag) { return !tags.contains(tag); }),
                     selectTags.end());
    updateView();
}

QCoro::Task<void> MobileTaskController::fetchStatistic()
{
    QPointer<MobileTaskController> self(this);
    try {
        const auto response = co_await taskService()->queryTaskStatistics();
        if (!self)
            co_return;
        // A successful answer without a member resets that text to nullopt, whereas a failed
        // request leaves the previous texts standing.
        weekCount = textMember(response.data, "weekCount");
        todayCount = textMember(response.data, "todayCount");
        todayUseTime = durationMember(response.data, "todayUseTime");
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << "读取任务统计失败:" << base::errorMessage(e);
    }
    updateView();
}

QCoro::Task<void> MobileTaskController::fetchHeartMap()
{
    QPointer<MobileTaskController> self(this);
    // Cleared before the request, so days missing from the new answer don't linger; after a
    // failure the map stays empty.
    heatMap.clear();
    try {
        const auto response = co_await taskService()->queryHeartMap();
        if (!self)
            co_return;
        const auto &data = response.data;
        if (data && data->is_object() && data->contains("list") && (*data)["list"].is_array()) {
            for (const auto &entry : (*data)["list"]) {
                if (!entry.is_object() || !entry.contains("date") || !entry.contains("count"))
                    continue;
                if (!entry["count"].is_number_integer() || !entry["date"].is_string())
                    continue;
                const auto day = ZoltDateUtils::toDate(QString::fromStdString(entry["date"].get<std::string>()));
                if (!day)
                    continue;
                // Malformed entries and unreadable dates were skipped above; if a day occurs
                // twice, the later entry wins.
                heatMap[day->date()] = int(entry["count"].get<qint64>());
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        qDebug().noquote() << "读取任务热力图失败:" << base::errorMessage(e);
    }
    updateView();
}

QCoro::Task<void> MobileTaskController::syncAndRefresh()
{
    // The sync is detached, so the refresh doesn't wait for it and may still read the data from
    // before it.
    content::startDetached(ZoltSyncUtils::syncTaskList(), QStringLiteral("同步任务失败"));
    co_await refresh();
}

void MobileTaskController::toggleTag(const QString &tag)
{
    if (!selectTags.removeOne(tag))
        selectTags << tag;
    updateView();
    startRefresh();
}

void MobileTaskController::updateSelectDate(const QDate &day)
{
    // Picking the selected day again clears the day filter.
    if (selectedDay && *selectedDay == day)
        selectedDay.reset();
    else
        selectedDay = day;
    updateView();
    startRefresh();
}

void MobileTaskController::switchCompletedStatus(int status)
{
    completedStatus = status;
    if (listController)
        listController->updateCompletedStatus(status);
    updateView();
}

void MobileTaskController::setCreateSheetOpen(bool open)
{
    createSheetOpen = open;
    updateView();
}

void MobileTaskController::jumpToTop()
{
    if (listController)
        Q_EMIT listController->jumpToTopRequested();
}

} // namespace tavrio
