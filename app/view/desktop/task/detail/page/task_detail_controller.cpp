/*
 * Loads one task, spreads it over the detail page's panes and keeps them in step with the store.
 * The central path is refresh(): it reads the task and its records, hands the task to the tree,
 * the panes and the timer, and ends with updateView(). Writes announced by DataChangeHub come back
 * through followStoredTask() or a reload of the tree, while pane callbacks set in wirePanes() lead
 * to actions such as refresh() and refreshActualTime(). Coroutines here guard the controller with
 * a QPointer, since the page may close while they wait. A controller that replaces another adopts
 * its panes and state in onDidUpdateWidget().
 */
#include "app/view/desktop/task/detail/page/task_detail_controller.h"

#include "app/service/ai/context_service.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/task/detail/files/task_node_file_controller.h"
#include "app/view/desktop/task/detail/info/task_info_controller.h"
#include "app/view/desktop/task/detail/info/task_node_info_controller.h"
#include "app/view/desktop/task/detail/info/task_node_terminal_controller.h"
#include "app/view/desktop/task/detail/links/task_node_link_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_node_note_controller.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_controller.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_prompts.h"
#include "app/widgets/app/toast.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QTimer>

#include <algorithm>

namespace tavrio {

namespace {

const QString kStartTimer = QStringLiteral("startTimer");
const QString kStopTimer = QStringLiteral("stopTimer");

// Selects the item once the tree's load has built it, a turn later.
QCoro::Task<void> jumpWhenLoaded(QPointer<TaskNodeListController> tree, QCoro::Task<void> load, QString itemId)
{
    // The load is passed in by value, so this coroutine owns it while waiting. The page can close
    // in the meantime, hence the check on the tree afterwards.
    co_await std::move(load);
    if (!tree)
        co_return;
    QTimer::singleShot(0, tree, [tree, itemId] {
        if (tree)
            tree->jumpToNode(itemId);
    });
}

// Builds a record on the task itself, with a fresh uuid so that a start and its stop are two
// separate records. The item id is not set here; writeTimerRecord() adds it for a stop.
cloud_client::ZoltTaskNodeRecord timerRecord(const QString &taskId, const QString &eventType)
{
    cloud_client::ZoltTaskNodeRecord record;
    record.uuid = cloud_client::UuidValue::generate();
    record.taskId = taskId;
    record.eventType = eventType;
    return record;
}

} // namespace

QList<QObject *> TaskDetailPanes::all() const
{
    QList<QObject *> list{taskInfoController,         taskNodeListController, taskNodeInfoController,
                          taskNodeTerminalController, taskTimerController,    mainSplitController,
                          sideSplitController};
    // The terminal controller is both a named field and an item pane, hence the contains() check:
    // without it the delete loop in onDidUpdateWidget() would meet the same pointer twice. After
    // the constructor the list holds 7 named controllers plus 5 of the 6 item panes, 12 in total.
    for (const auto &pane : itemPanes)
        if (pane.controller && !list.contains(pane.controller.data()))
            list << pane.controller.data();
    // A field that was never filled is null, and callers dereference what they get.
    list.removeAll(nullptr);
    return list;
}

// Makes the panes as children of this controller; onDidUpdateWidget() later uses that parent to
// tell which panes it may delete or move. Nothing is loaded here, that begins in onInitState().
TaskDetailController::TaskDetailController(QString id, std::optional<QString> initialItem, QObject *parent)
    : ui_kit::MvcController(parent), taskId(std::move(id)), initialTaskItemId(std::move(initialItem)),
      _taskService(&TaskServiceImpl::getInstance(SpaceUtil::getCurrentSpaceId()))
{
    panes.taskInfoController = new TaskInfoController(this);
    panes.taskNodeListController = new TaskNodeListController(this);
    panes.taskNodeInfoController = new TaskNodeInfoController(this);
    panes.taskNodeNoteController = addItemPane(new TaskNodeNoteController(this));
    panes.taskNodeIssueController = addItemPane(new TaskNodeIssueController(this));
    panes.taskNodeLinkController = addItemPane(new TaskNodeLinkController(this));
    panes.taskNodeFileController = addItemPane(new TaskNodeFileController(this));
    panes.taskNodeTerminalController = addItemPane(new TaskNodeTerminalController(this));
    panes.taskNodeProgressController = addItemPane(new TaskNodeProgressController(this));
    // Reads the member taskId, because the parameter id has already been moved from.
    panes.taskTimerController = new ZoltTaskTimerController(taskId, nullptr, nullptr, this);
    panes.mainSplitController = new ui_kit::SplitLayoutController(this);
    panes.mainSplitController->size = kSideInitialWidth;
    panes.mainSplitController->defaultSize = kSideDefaultWidth;
    panes.sideSplitController = new ui_kit::SplitLayoutController(this);
    panes.sideSplitController->size = kInfoHeight;
    panes.sideSplitController->defaultSize = kInfoHeight;
    wirePanes();
    // Every write of the task reaches the hub whoever made it: this page, another page, an
    // AI tool, the MCP server, or another device by sync.
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, [this](const DataKindChange &change) {
        // A task change carries task ids and can be matched directly. An item change carries item
        // ids, so showsItemsOf() has to look them up in the tree.
        if (change.kind == ZoltbakDataType::task && change.ids.contains(taskId))
            content::startDetached(followStoredTask(), QStringLiteral("[TaskDetail] follow"));
        else if (change.kind == ZoltbakDataType::taskNode && showsItemsOf(change))
            content::startDetached(panes.taskNodeListController->refresh(), QStringLiteral("[TaskDetail] items"));
    });
}

namespace {

// What the page shows of a task, as stored: the used time is counted from the records,
// so the shown copy carries its own.
bool showsTheSame(const cloud_client::ZoltTask &shown, const cloud_client::ZoltTask &stored)
{
    // Comparing the JSON forms covers each field that toJson() writes without naming it here. Two
    // copies that differ only in actualTime, say 10 against 25, count as the same and cause no
    // reload.
    auto a = shown.toJson();
    auto b = stored.toJson();
    a.erase("actualTime");
    b.erase("actualTime");
    return a == b;
}

} // namespace

// With no task loaded, or once it is deleted, the answer is no whatever changed. A created item
// gives yes at once, as the tree cannot be asked about an item it has not read; otherwise one id
// known to the tree is enough.
bool TaskDetailController::showsItemsOf(const DataKindChange &change) const
{
    // A new item may be this task's: the tree reads its items again to know.
    if (!task || _taskDeleted || change.flags.testFlag(DataChangeFlag::created))
        return task && !_taskDeleted;
    TaskNodeListController *tree = panes.taskNodeListController;
    return std::any_of(change.ids.begin(), change.ids.end(), [tree](const QString &id) { return tree->findNode(id); });
}

QCoro::Task<void> TaskDetailController::followStoredTask()
{
    QPointer<TaskDetailController> self(this);
    const QString id = taskId;
    const auto stored = co_await _taskService->queryTask(id);
    // taskId can change during the wait, when this controller takes over another's page. The
    // answer then belongs to the old id and is dropped.
    if (!self || id != taskId)
        co_return;
    const bool deleted = !stored.has_value();
    if (deleted && !_taskDeleted) {
        // The flag goes up before updateView(), since the page reads it to swap its panes for the
        // notice. It also keeps a further change of the same deleted task from showing the toast
        // again.
        _taskDeleted = true;
        if (_page)
            Toast::show(_page, kDeletedTitle);
        updateView();
        co_return;
    }
    if (deleted)
        co_return;
    // Brought back meanwhile, or written anew (renamed, described, completed, timed): the
    // page is built again from the stored task, as after an edit made on it.
    const bool restored = _taskDeleted;
    // refresh() can raise this flag but does not lower it, so a restored task has to clear it
    // first or the notice would stay up.
    _taskDeleted = false;
    if (restored || !task || !showsTheSame(*task, *stored))
        co_await refresh();
}

TaskDetailController::~TaskDetailController()
{
    disconnect(_treeUpdates);
}

// Runs in the constructor and again after a takeover, when the adopted panes still hold callbacks
// into the previous controller. The QPointer turns a callback into a no-op once this controller is
// gone.
void TaskDetailController::wirePanes()
{
    QPointer<TaskDetailController> self(this);
    panes.taskNodeInfoController->setOnToggleTree([self] {
        if (self)
            self->toggleTaskTree();
    });
    panes.taskInfoController->setOnChanged([self] {
        if (self)
            content::startDetached(self->refresh(), QStringLiteral("[TaskDetail] refresh"));
    });
    panes.taskNodeProgressController->setOnChanged([self] {
        if (self)
            self->refreshActualTime();
    });
    panes.taskNodeProgressController->setOnOpenItem([self](const QString &uuid) {
        if (self)
            self->panes.taskNodeListController->jumpToNode(uuid);
    });
    // Dropping the earlier connection keeps followTreeRecord() from running twice per update. On
    // the first call the handle is empty and nothing happens.
    disconnect(_treeUpdates);
    _treeUpdates = connect(panes.taskNodeListController, &TaskNodeListController::updateView, this,
                           &TaskDetailController::followTreeRecord);
}

void TaskDetailController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    ui_kit::MvcController::onInitState(context, state);
    _page = context;
    panes.taskTimerController->read();
    // The task is not loaded yet, so the context carries kUntitled until refresh() sets it again.
    setupTaskContext();
    // A turn later: the view builds its panes first, and the item tree must
    // know its page before its load picks an item.
    QPointer<TaskDetailController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            content::startDetached(self->refresh(), QStringLiteral("[TaskDetail] load"));
    });
}

// Takes over the page on screen: delete the panes made by this controller, adopt the old ones,
// copy the state, then rewire the callbacks. The wiring must come last, as it acts on whatever
// panes holds at that moment.
void TaskDetailController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    ui_kit::MvcController::onDidUpdateWidget(context, old);
    _page = context;
    auto *previous = qobject_cast<TaskDetailController *>(old);
    if (!previous)
        return;
    // The page's views draw the old controller's panes: this one takes them
    // over and drops the ones it made for itself.
    for (QObject *own : panes.all())
        if (own->parent() == this)
            delete own;
    // The item panes' callbacks come along in this copy. They guard the pane controllers and not
    // the page controller, so they keep working after the old one is destroyed.
    panes = previous->panes;
    // Left as children of the old controller, the panes would be destroyed with it while the views
    // still draw them.
    for (QObject *pane : panes.all())
        if (pane->parent() == previous)
            pane->setParent(this);
    disconnect(previous->_treeUpdates);
    taskId = previous->taskId;
    task = previous->task;
    _tabIndex = previous->_tabIndex;
    _taskDeleted = previous->_taskDeleted;
    _prompts = previous->_prompts;
    // Counting on from the old value keeps the numbers rising for the adopted panes: after 7 comes
    // 8, where a fresh count would hand them 1.
    _nodeGeneration = previous->_nodeGeneration;
    // A taken-over page neither reloads nor jumps.
    initialTaskItemId.reset();
    wirePanes();
    panes.taskTimerController->read();
    setupTaskContext();
    updateView();
}

void TaskDetailController::onDispose()
{
    ContextService::instance().clearContext();
    ui_kit::MvcController::onDispose();
}

QCoro::Task<void> TaskDetailController::refresh()
{
    QPointer<TaskDetailController> self(this);
    const QString id = taskId;
    auto loaded = co_await _taskService->queryTask(id);
    if (!self)
        co_return;
    // A task shown before and gone now was deleted meanwhile.
    if (!loaded && self->task)
        self->_taskDeleted = true;
    self->task = loaded ? std::make_shared<Task>(std::move(*loaded)) : nullptr;
    co_await self->reloadActivityRecords();
    if (!self)
        co_return;
    // When the lookup found nothing this is null: the tree and the info pane are told so, but the
    // item panes are skipped, because their setTask takes a reference to an existing task.
    const std::shared_ptr<Task> shown = self->task;
    TaskDetailPanes &p = self->panes;
    QPointer<TaskNodeListController> tree(p.taskNodeListController);
    // QCoro starts a coroutine at the call, so the tree's load is under way while the other panes
    // are filled. Its Task is kept because the jump below may have to wait for it.
    QCoro::Task<void> treeLoad = tree->setTask(shown ? std::optional<Task>(*shown) : std::nullopt);
    p.taskInfoController->setTask(shown);
    if (shown)
        for (const auto &pane : p.itemPanes)
            if (pane.setTask)
                pane.setTask(*shown);
    p.taskTimerController->taskId = self->taskId;
    p.taskTimerController->read();
    self->setupTaskContext();
    // The initial item is used once. Clearing it before the jump keeps a later refresh from
    // jumping back to it.
    if (self->initialTaskItemId) {
        const QString item = *self->initialTaskItemId;
        self->initialTaskItemId.reset();
        content::startDetached(jumpWhenLoaded(tree, std::move(treeLoad), item), QStringLiteral("[TaskDetail] jump"));
    } else {
        content::startDetached(std::move(treeLoad), QStringLiteral("[TaskDetail] tree"));
    }
    self->updateView();
}

QCoro::Task<void> TaskDetailController::reloadActivityRecords()
{
    QPointer<TaskDetailController> self(this);
    auto records = co_await _taskService->queryTaskNodeRecordList(taskId);
    if (!self)
        co_return;
    QList<Record> kept;
    for (auto &record : records) {
        // A record without a type reads as an empty string and is left out, as are the timer's
        // starts and stops.
        const QString type = record.eventType.value_or(QString());
        if (type == QStringLiteral("completed") || type == QStringLiteral("cancel")
            || type == QStringLiteral("progress"))
            kept << std::move(record);
    }
    // Newest first. The sort is stable, so records with equal times keep the order the service
    // gave them; one without a time is compared as a default DateTime.
    std::stable_sort(kept.begin(), kept.end(), [](const Record &a, const Record &b) {
        return a.eventTime.value_or(base::DateTime()) > b.eventTime.value_or(base::DateTime());
    });
    self->activityRecords = std::move(kept);
}

void TaskDetailController::openTaskNode(const Item &item)
{
    // Each open gets the next number, 1 for the first and 2 for the second, and the same number
    // goes to every pane told about it.
    const quint64 generation = ++_nodeGeneration;
    // The information pane edits the tree's own record, so a later save of
    // the item from the tree keeps its changes.
    if (const auto node = panes.taskNodeListController->findNode(item.uuid.toString()))
        panes.taskNodeInfoController->openTaskNode(node->taskNode, generation);
    else
        panes.taskNodeInfoController->openTaskNode(item, generation);
    for (const auto &pane : panes.itemPanes)
        if (pane.open)
            pane.open(item, generation);
}

void TaskDetailController::followTreeRecord()
{
    // A reload of the tree makes new records; the shown item follows its own.
    TaskNodeInfoController *info = panes.taskNodeInfoController;
    if (!info->taskNode)
        return;
    const auto node = panes.taskNodeListController->findNode(info->taskNode->uuid.toString());
    // The comparison is by pointer, so an update that kept the same record costs no redraw. An
    // item no longer in the tree leaves the pane on the record it has.
    if (!node || node->taskNode == info->taskNode)
        return;
    // A freshly loaded record may lack its used time; taking over the figure already shown keeps
    // it from vanishing. A time the new record does carry wins.
    if (!node->taskNode->actualTime)
        node->taskNode->actualTime = info->taskNode->actualTime;
    info->taskNode = node->taskNode;
    info->updateView();
}

void TaskDetailController::refreshActualTime()
{
    content::startDetached(panes.taskNodeInfoController->refreshActualTime(), QStringLiteral("[TaskDetail] item time"));
    content::startDetached(panes.taskInfoController->refreshTaskActualTimer(),
                           QStringLiteral("[TaskDetail] task time"));
}

void TaskDetailController::toggleTaskTree()
{
    panes.mainSplitController->togglePrimary();
    // The page compares isTaskTreeOpen() with the state its title bar was built for, and needs
    // this update to notice the toggle.
    updateView();
}

bool TaskDetailController::isTaskTreeOpen() const
{
    // A collapsed pane has size 0, so the initial 400 reads as open.
    return panes.mainSplitController->size > 0;
}

QCoro::Task<void> TaskDetailController::writeTimerRecord(QString eventType)
{
    QPointer<TaskDetailController> self(this);
    auto record = timerRecord(taskId, eventType);
    // The timed span is work on the open item: its 实际耗时 counts it as the task's figures do.
    if (eventType == kStopTimer && panes.taskNodeInfoController->taskNode)
        record.taskNodeId = panes.taskNodeInfoController->taskNode->uuid.toString();
    co_await _taskService->createTaskNodeRecord(std::move(record));
    // A start adds no used time yet, so the figures are read again after a stop, once its record
    // has been written.
    if (self && eventType == kStopTimer)
        self->refreshActualTime();
}

void TaskDetailController::onStartTimer()
{
    content::startDetached(writeTimerRecord(kStartTimer), QStringLiteral("[TaskDetail] timer record"));
}

void TaskDetailController::onStopTimer()
{
    content::startDetached(writeTimerRecord(kStopTimer), QStringLiteral("[TaskDetail] timer record"));
}

QCoro::Task<void> TaskDetailController::setTaskCompleted(bool completed)
{
    if (!task)
        co_return;
    QPointer<TaskDetailController> self(this);
    // A refresh during the waits below may replace task; this copy keeps the completion on the
    // task it was asked for.
    const std::shared_ptr<Task> shown = task;
    const QString uuid = shown->uuid.toString();
    if (completed) {
        auto &config = ConfigServiceImpl::instance();
        const QVariant timerTask = config.readValue(ZoltTaskTimerController::kTaskIdKey);
        const bool running = config.readValue(ZoltTaskTimerController::kRunningKey).toBool();
        // The running timer is kept in the configuration and may belong to another task, so the
        // question is asked only when the stored id is this one. Reopening a task skips the whole
        // check.
        if (!timerTask.isNull() && timerTask.toString() == uuid && running) {
            std::optional<bool> answer;
            if (_prompts)
                answer = co_await _prompts->askStopTimer();
            // An empty optional equals neither false nor true. Without prompts the answer stays
            // empty, so the task is completed and the timer is left running.
            if (!self || answer == false)
                co_return;
            if (answer == true) {
                self->panes.taskTimerController->stopTimer();
                // The stop record is awaited before the status is written, so the refresh at the
                // end reads the task with that record already made.
                co_await self->_taskService->createTaskNodeRecord(timerRecord(uuid, kStopTimer));
                if (!self)
                    co_return;
            }
        }
    }
    shown->isCompleted = completed;
    // Reopening clears the completion date along with the flag.
    shown->completeDate = completed ? std::optional(base::DateTime::now()) : std::nullopt;
    co_await self->_taskService->updateTaskStatus(*shown);
    if (!self)
        co_return;
    co_await self->refresh();
}

void TaskDetailController::selectTab(int index)
{
    // Out-of-range requests land on the nearest tab: with 6 tabs, 9 becomes 5 and -1 becomes 0.
    index = std::clamp(index, 0, kTabCount - 1);
    if (index == _tabIndex)
        return;
    // Set before the signal and the update, whose receivers read tabIndex().
    _tabIndex = index;
    emit tabChanged(index);
    updateView();
}

void TaskDetailController::setupTaskContext()
{
    const QString title = task ? task->name.value_or(QString()) : QString();
    // The placeholder stands for a task not loaded; a loaded task without a name passes an empty
    // title instead.
    ContextService::instance().setTaskContext(taskId, task ? title : kUntitled,
                                              task ? task->description : std::nullopt);
}

} // namespace tavrio
