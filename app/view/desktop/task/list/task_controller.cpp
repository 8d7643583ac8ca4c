/*
 * Holds the filters and sidebar figures of the task list, loads them through the task service and
 * runs the row actions. refresh() chains the four loads, and their results reach the view through
 * updateView or the page controller. Actions on a single row first ask storedTask whether the task
 * still exists and only then write. The controller can be deleted while a coroutine is suspended,
 * so code that uses members after a co_await first checks a QPointer to itself. forVisit picks the
 * controller for a visit, and onInit puts it in the cache.
 */
#include "app/view/desktop/task/list/task_controller.h"

#include "app/service/content/content_support.h"
#include "app/service/sync/sync_refresh_mixin.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/service/task/task_service.h"
#include "app/utils/cache_utils.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_date_utils.h"
#include "base/error.h"

#include <QPointer>

#include <algorithm>

namespace tavrio {

namespace {

// Each constructor adds its object here, and forVisit goes through the list to release the
// leftovers. A QPointer turns null when its object dies, so the destructor need not remove the
// entry.
std::vector<QPointer<TaskController>> &liveControllers()
{
    static std::vector<QPointer<TaskController>> all;
    return all;
}

QString uuidOf(const TableRow &row)
{
    return row ? row->value(QStringLiteral("uuid")).toString() : QString();
}

// Gives 0 for a missing key, for data that is no object and for a value that is no integer, such
// as a string or a fraction, so the figures have a number to show.
qint64 intMember(const base::Json &data, const char *key)
{
    if (!data.is_object() || !data.contains(key) || !data[key].is_number_integer())
        return 0;
    return data[key].get<qint64>();
}

} // namespace

// _page is built from _service, which works because the class declares _service first. Members are
// set up in declaration order, whatever the order written here.
TaskController::TaskController(TaskService *service, QObject *parent)
    : ui_kit::MvcController(parent), _service(service ? service : &TaskService::forSpace()),
      _page(new TaskPageController(_service, this)),
      _sync(new SyncRefreshMixin(
          [this] { content::startDetached(refresh(), QStringLiteral("Failed to call refresh")); }, this))
{
    liveControllers().push_back(this);
}

TaskController::~TaskController()
{
    *_alive = false;
}

void TaskController::setStatusTab(int index)
{
    // Only stores the choice. fetchTask hands it to the page, so the list stays as loaded until
    // the next fetch.
    statusTab = index;
    updateView();
}

bool TaskController::syncListenerRegistered() const
{
    return _sync->isRegistered();
}

void TaskController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // A sync listener that fails to start is logged and the page goes on without it.
    try {
        _sync->initSyncRefresh(&SyncServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()));
    } catch (const std::exception &e) {
        qDebug().noquote() << "Failed to init sync listener:" << base::errorMessage(e);
    }
    if (_started && cached() == this) {
        // A later visit: the status stays, the route reloads after the first frame.
        statusTab = statusTab.value_or(1);
        return;
    }
    // First start, and also the path of a controller that ran before but is no longer the cached
    // one: it takes the cache and begins again at the pending tab.
    _started = true;
    setCached(this);
    statusTab = 1;
    content::startDetached(refresh(), QStringLiteral("[TaskController] first load"));
}

void TaskController::onReplace(QWidget *, ui_kit::MvcController *) {}

void TaskController::onDispose()
{
    _sync->onDispose();
    MvcController::onDispose();
}

QCoro::Task<void> TaskController::refresh()
{
    // The loads run one after another. Tags come first because fetchTags drops chosen tags that no
    // longer exist, and fetchTask then filters by what is left. An exception in one load skips the
    // ones after it.
    QPointer<TaskController> self(this);
    co_await fetchTags();
    if (!self)
        co_return;
    co_await fetchTask();
    if (!self)
        co_return;
    co_await fetchHeartMap();
    if (!self)
        co_return;
    co_await fetchStatistic();
}

QCoro::Task<void> TaskController::fetchTags()
{
    QPointer<TaskController> self(this);
    // Loads can overlap. If requests 1 and 2 are both out and 2 answers first, shown becomes 2,
    // and the late answer 1 is dropped because 1 < 2. If 1 answers first, it is shown until 2
    // replaces it.
    const int asked = ++_tagsGen.asked;
    const QStringList tags = co_await _service->queryTaskTagList();
    if (!self || asked < _tagsGen.shown)
        co_return;
    _tagsGen.shown = asked;
    tagList = tags;
    // selectTags() is the page's own filter list, so a tag erased here also leaves the next task
    // query.
    selectTags().erase(std::remove_if(selectTags().begin(), selectTags().end(),
                                      [&](const QString &name) { return !tagList.contains(name); }),
                       selectTags().end());
    updateView();
}

QCoro::Task<void> TaskController::fetchTask()
{
    _page->statusIndex = statusTab.value_or(0);
    // The selection is remembered by uuid, because a row's index may belong to another task after
    // the reload. An index outside the rows, negative ones included, asks for no reselection.
    const int selected = _page->selectedRow;
    if (selected >= 0 && selected < int(_page->rows.size()))
        _page->reselectAfterLoad(uuidOf(_page->rows[size_t(selected)]));
    co_await _page->reload();
}

QCoro::Task<void> TaskController::fetchHeartMap()
{
    QPointer<TaskController> self(this);
    const int asked = ++_heatGen.asked;
    const auto response = co_await _service->queryHeartMap();
    if (!self || asked < _heatGen.shown)
        co_return;
    _heatGen.shown = asked;
    // Cleared before the answer is examined, so an answer without a list empties the map. Inside a
    // list, a malformed entry is skipped on its own.
    heatMapData.clear();
    if (response.data && response.data->is_object() && response.data->contains("list")) {
        for (const auto &entry : (*response.data)["list"]) {
            if (!entry.is_object() || !entry.contains("date") || !entry.contains("count"))
                continue;
            if (!entry["count"].is_number_integer())
                continue;
            const base::Json &date = entry["date"];
            if (!date.is_string())
                continue;
            const auto day = ZoltDateUtils::toDate(QString::fromStdString(date.get<std::string>()));
            if (!day)
                continue;
            // The time of day is cut off: an entry at 15:30 is kept under 00:00 of its day. Two
            // entries for one day are not added up; with counts 3 and then 5 the map holds 5.
            heatMapData[QDateTime(day->date(), QTime(0, 0), day->timeZone())] = int(entry["count"].get<qint64>());
        }
    }
    updateView();
}

QCoro::Task<void> TaskController::fetchStatistic()
{
    QPointer<TaskController> self(this);
    const int asked = ++_statsGen.asked;
    const auto response = co_await _service->queryTaskStatistics();
    if (!self || asked < _statsGen.shown)
        co_return;
    _statsGen.shown = asked;
    // An answer without data counts as an empty object, so the progress reads "0/0". With 3 of 5
    // tasks done it reads "3/5".
    const base::Json data = response.data.value_or(base::Json::object());
    weekCompleteText = QString::number(intMember(data, "weekCompleteCount"));
    todayProgressText = QString::number(intMember(data, "todayCompleteCount")) + u'/'
                        + QString::number(intMember(data, "todayCount"));
    todayUseTimeText = ZoltDateUtils::formatDuration(intMember(data, "todayUseTime"), true);
    updateView();
}

void TaskController::switchView(TaskViewType type)
{
    viewType = type;
    updateView();
}

QCoro::Task<void> TaskController::clearSearch()
{
    setSearchText(QString());
    co_await refresh();
}

QCoro::Task<void> TaskController::syncAndRefresh()
{
    // The sync runs detached and the refresh does not wait for it, so the lists may load before
    // its changes arrive.
    content::startDetached(ZoltSyncUtils::syncTaskList(), QStringLiteral("[TaskController] sync"));
    co_await refresh();
}

QCoro::Task<void> TaskController::deleteSelectTasks()
{
    QPointer<TaskController> self(this);
    // The uuids are copied out before the first co_await, since the selection may change while the
    // delete is pending. Rows without a uuid are left out, and if none remains the service is not
    // called.
    QStringList uuids;
    for (const TableRow &row : _page->selectItems)
        if (const QString uuid = uuidOf(row); !uuid.isEmpty())
            uuids << uuid;
    if (uuids.isEmpty())
        co_return;
    co_await _service->deleteTask(uuids);
    if (self)
        co_await self->refresh();
}

QCoro::Task<void> TaskController::updateSelectDate(QDate date)
{
    // Choosing the selected day again removes the filter. selectedDate and the page's dateFilter
    // must change together, as the first is this controller's state and the second is the filter
    // held by the page.
    if (selectedDate == date) {
        selectedDate.reset();
        _page->dateFilter = QString();
    } else {
        selectedDate = date;
        _page->dateFilter = date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    updateView();
    co_await refresh();
}

void TaskController::toggleTag(const QString &name)
{
    if (selectTags().contains(name))
        selectTags().removeAll(name);
    else
        selectTags().append(name);
    updateView();
    content::startDetached(refresh(), QStringLiteral("[TaskController] tag filter"));
}

TableRow TaskController::rowOf(const QString &uuid) const
{
    // uuidOf gives an empty string for a null row, so without this check an empty uuid could match
    // a row that has none.
    if (uuid.isEmpty())
        return nullptr;
    for (const TableRow &row : _page->rows)
        if (uuidOf(row) == uuid)
            return row;
    return nullptr;
}

QCoro::Task<std::optional<cloud_client::ZoltTask>> TaskController::storedTask(QString uuid)
{
    // The uuid is taken by value because the coroutine needs its own copy across the co_await. An
    // empty uuid is handled like a deleted task.
    QPointer<TaskController> self(this);
    auto stored = uuid.isEmpty() ? std::nullopt : co_await _service->queryTask(uuid);
    // A found task is returned even when the controller is gone, so callers have to check their
    // own pointer as well as the result.
    if (!self || stored)
        co_return stored;
    Q_EMIT self->noticeRequested(kDeleted);
    co_await self->refresh();
    co_return std::nullopt;
}

QCoro::Task<void> TaskController::deleteTask(TableRow row)
{
    QPointer<TaskController> self(this);
    if (!co_await storedTask(uuidOf(row)) || !self)
        co_return;
    co_await _service->deleteTask(QStringList{uuidOf(row)});
    if (self)
        co_await self->refresh();
}

QCoro::Task<void> TaskController::updateTaskStaus(TableRow row, bool completed)
{
    QPointer<TaskController> self(this);
    auto task = co_await storedTask(uuidOf(row));
    if (!self || !task)
        co_return;
    // The change goes onto the task just read, not onto the row's map, so newer values in its
    // other fields are kept.
    task->isCompleted = completed;
    co_await _service->updateTaskStatus(*task);
    if (!self)
        co_return;
    _page->reselectAfterLoad(uuidOf(row));
    co_await refresh();
}

QCoro::Task<void> TaskController::updateTaskUrgency(TableRow row, bool urgent)
{
    QPointer<TaskController> self(this);
    // The map is shared with the list, so the new value is there before the service answers. The
    // row must not be null, as it is used before any check.
    row->insert(QStringLiteral("urgency"), urgent);
    auto task = co_await storedTask(uuidOf(row));
    if (!self || !task)
        co_return;
    task->urgency = urgent;
    co_await _service->updateTask(*task);
    if (!self)
        co_return;
    _page->reselectAfterLoad(uuidOf(row));
    co_await refresh();
}

QCoro::Task<void> TaskController::updateTaskImportance(TableRow row, bool important)
{
    QPointer<TaskController> self(this);
    row->insert(QStringLiteral("importance"), important);
    auto task = co_await storedTask(uuidOf(row));
    if (!self || !task)
        co_return;
    task->importance = important;
    co_await _service->updateTask(*task);
    if (!self)
        co_return;
    _page->reselectAfterLoad(uuidOf(row));
    co_await refresh();
}

QCoro::Task<void> TaskController::updateDifficulty(TableRow row, int level)
{
    QPointer<TaskController> self(this);
    row->insert(QStringLiteral("difficulty"), level);
    // Redraws from the changed map at once. No refresh follows a successful write, so the rows
    // keep their places.
    _page->updateView();
    auto task = co_await storedTask(uuidOf(row));
    if (!self || !task)
        co_return;
    task->difficulty = level;
    co_await _service->updateTask(*task);
}

QCoro::Task<void> TaskController::copyTask(TableRow row)
{
    QPointer<TaskController> self(this);
    if (!co_await storedTask(uuidOf(row)) || !self)
        co_return;
    co_await _service->copyTask(uuidOf(row));
    if (self)
        co_await self->refresh();
}

TaskController *TaskController::cached()
{
    return qobject_cast<TaskController *>(CacheUtils::taskController());
}

void TaskController::setCached(TaskController *controller)
{
    CacheUtils::setTaskController(controller);
}

void TaskController::clearCache()
{
    CacheUtils::clearTaskCache();
}

TaskController *TaskController::forVisit(const RouteState &state, QObject *owner, bool *hadCached)
{
    TaskController *kept = cached();
    // Reports the cached controller even when {refresh: true} passes it over just below.
    if (hadCached)
        *hadCached = kept != nullptr;
    TaskController *controller = state.extraIsTrue(kStateRefresh) ? nullptr : kept;
    // A fresh controller is not cached here; that happens in onInit, once a page shows it.
    if (!controller)
        controller = new TaskController(nullptr, owner);
    const QVariantMap extra = state.extraMap();
    const QString search = extra.value(kStateSearch).toString();
    // An absent or empty search text keeps the one the controller already has.
    if (!search.isEmpty() && search != controller->searchText())
        controller->setSearchText(search);
    const QString dateText = extra.value(kStateDate).toString();
    if (!dateText.isEmpty()) {
        // A text that is no date leaves the day filter as it was.
        if (const auto parsed = ZoltDateUtils::toDate(dateText); parsed && parsed->date() != controller->selectedDate) {
            controller->selectedDate = parsed->date();
            controller->_page->dateFilter = dateText;
        }
    }
    // Controllers left behind by a space switch, a sign-out or a fresh visit.
    auto &all = liveControllers();
    all.erase(std::remove_if(all.begin(), all.end(), [](const QPointer<TaskController> &c) { return !c; }), all.end());
    // The controller being returned may not be mounted yet, and the cached one is unmounted
    // between visits, so both are spared by name. One passed over by {refresh: true} is still
    // cached at this point and can go at a later visit at the earliest. deleteLater acts after
    // this call, so the null entries are swept next time.
    for (const auto &c : all)
        if (c != controller && c != cached() && !c->mounted())
            c->deleteLater();
    return controller;
}

} // namespace tavrio
