/*
 * Follows the timer state stored in the config and shows the running task's countdown and items,
 * or a spinner when nothing runs. checkTimerState() is the hub: config changes and a repeating
 * check call it, it compares the stored id and running flag with those last applied, and on a
 * difference it loads the task and swaps the timer controller. render() then draws whatever the
 * members hold and can be called at any time. The countdown and its timer controller belong to one
 * task id and are replaced together, while the item tree and its list stay for the life of the
 * view.
 */
#include "app/view/mobile/task/timer/task_time_view.h"

#include "app/service/config/config_change_event.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/task/task_service.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/timer/mobile_task_timer_controller.h"
#include "app/view/mobile/task/timer/timer_item_list.h"
#include "app/view/mobile/task/timer/timer_page_view.h"
#include "app/view/mobile/task/timer/timer_task_link_card.h"
#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/error.h"
#include "ui_kit/utils/delay_scheduler.h"

#include <QDebug>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = timer_texts;

namespace {

std::optional<QString> storedTaskId()
{
    // An empty text counts as no task, just like a missing value.
    const QVariant value = ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kTaskIdKey);
    if (value.isNull() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

bool storedRunning()
{
    // A value that was never stored reads as false, that is, not running.
    return ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kRunningKey).toBool();
}

} // namespace

TaskTimeView::TaskTimeView(MobileTaskController *tasks, base::Clock *clock, ui_kit::DelayScheduler *scheduler,
                           QWidget *parent)
    : QWidget(parent), _tasks(tasks), _clock(clock), _scheduler(scheduler), _nodes(new TaskNodeListController(this))
{
    setObjectName(QStringLiteral("taskTimeView"));
    _nodes->setMissingOrder(TaskNodeListController::MissingOrder::rowId);
    _nodes->onInit(nullptr, nullptr);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _states = new QStackedWidget;
    column->addWidget(_states);
    auto *spinnerBox = new QWidget;
    (new QVBoxLayout(spinnerBox))->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _states->addWidget(spinnerBox);

    auto *countdownScroll = new QScrollArea;
    countdownScroll->setFrameShape(QFrame::NoFrame);
    countdownScroll->setWidgetResizable(true);
    countdownScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    countdownScroll->viewport()->setAutoFillBackground(false);
    _countdownPage = countdownScroll;

    _taskStack = new QStackedWidget;
    auto *loading = new MobileText(texts::kLoading, MobileKitStyle::font(14), &MobileKitStyle::onSurface);
    loading->setAlignment(Qt::AlignHCenter);
    _taskLoading = new QWidget;
    (new QVBoxLayout(_taskLoading))->addWidget(loading, 0, Qt::AlignCenter);
    _taskStack->addWidget(_taskLoading);
    QPointer<TaskTimeView> self(this);
    const auto rows = [self](const TaskTreeNodePtr &node, int index) -> QWidget * {
        if (!self)
            return nullptr;
        // Plain rows without a drag layer, unlike the timer page's, so items can't be reordered by
        // dragging here.
        auto *row = new MobileTaskItemRow(MobileTaskItemRow::Kind::plain, self.data(), nullptr);
        row->setNode(node, index);
        return row;
    };
    _items = new TimerItemList(
        _nodes, rows,
        [self]() -> QCoro::Task<void> {
            if (self)
                co_await self->pullRefresh();
        },
        [self] {
        if (self && self->_tasks)
            content::startDetached(self->_tasks->refresh(), QStringLiteral("刷新任务失败"));
        });
    _taskStack->addWidget(_items);
    _pages = new TimerPageView({countdownScroll, _taskStack});
    _states->addWidget(_pages);

    // Comes after all widgets are made, because the check runs at once up to its first wait and
    // may call render() on the way.
    content::startDetached(checkTimerState(), QStringLiteral("读取计时状态失败"));
    _configSubscription = ConfigServiceImpl::instance().watchConfig(this, [this](const ConfigChangeEvent &event) {
        // Several keys changed in a row start a check each; those that find nothing new return at
        // once.
        if (event.key.startsWith(QLatin1String("taskTimer.")))
            content::startDetached(checkTimerState(), QStringLiteral("读取计时状态失败"));
    });
    startCheck();
    render();
}

TaskTimeView::~TaskTimeView()
{
    // The subscription and the pending check go first, so neither can start new work on a view
    // that is being taken down.
    QObject::disconnect(_configSubscription);
    if (_checkTimer)
        scheduler().cancel(_checkTimer);
    _checkTimer = 0;
    _nodes->onDispose();
    // The countdown releases its timer controller as it goes.
    delete _countdown;
    _countdown = nullptr;
}

ui_kit::DelayScheduler &TaskTimeView::scheduler() const
{
    return _scheduler ? *_scheduler : ui_kit::DelayScheduler::system();
}

void TaskTimeView::startCheck()
{
    _checkTimer = scheduler().start(kCheckMs, [this] {
        // The start that fired is spent, so its id is cleared and the destructor won't cancel it.
        // The next one is set before the check begins, which keeps the rhythm independent of how
        // long a check takes or whether it fails.
        _checkTimer = 0;
        startCheck();
        content::startDetached(checkTimerState(), QStringLiteral("读取计时状态失败"));
    });
}

QString TaskTimeView::shownState() const
{
    return _states->currentWidget() == _pages ? QStringLiteral("pages") : QStringLiteral("spinner");
}

QCoro::Task<void> TaskTimeView::checkTimerState()
{
    QPointer<TaskTimeView> self(this);
    const std::optional<QString> id = storedTaskId();
    const bool running = storedRunning();
    // The usual outcome of the repeating check: the same id and flag as last applied, so nothing
    // is loaded or redrawn.
    if (id == timerTaskId && running == timerRunning)
        co_return;
    // A running flag without an id is treated as stopped. The task is dropped too, and render()
    // falls back to the spinner.
    if (!running || !id) {
        timerTask.reset();
        releaseTimer();
    } else {
        co_await loadTimerTask(*id);
        if (!self)
            co_return;
        // A controller already bound to this id is kept, so its countdown is not restarted. For
        // another id the old pair is released before the new controller is made.
        if (!taskTimerController || taskTimerController->taskId != *id) {
            releaseTimer();
            taskTimerController = new ZoltTaskTimerController(*id, _clock, _scheduler, this);
            taskTimerController->read();
        }
        // Detached, so the pages can show while the items are still loading.
        if (timerTask)
            content::startDetached(_nodes->setTask(timerTask), QStringLiteral("加载任务项失败"));
    }
    // render() needs both values, so they are set before it. On a first start, the render() inside
    // loadTimerTask() still finds them unset and leaves the spinner up.
    timerTaskId = id;
    timerRunning = running;
    render();
}

QCoro::Task<void> TaskTimeView::loadTimerTask(QString id)
{
    // One load at a time. A call that arrives during another returns without loading, and its
    // caller goes on with the task held at that moment.
    if (loadingTask || !_tasks)
        co_return;
    QPointer<TaskTimeView> self(this);
    loadingTask = true;
    try {
        auto task = co_await _tasks->taskService()->queryTask(id);
        if (!self)
            co_return;
        timerTask = std::move(task);
        // Drawn here as well because pullRefresh() has no render() of its own; a changed name
        // reaches the title and the card this way.
        render();
    } catch (const std::exception &e) {
        // A failed load is logged and goes no further, leaving the earlier task in place.
        qDebug().noquote() << "Error loading timer task: " + base::errorMessage(e);
    }
    // Reached after success and after a logged failure alike. If the flag stayed set, each later
    // load would return at once.
    if (self)
        loadingTask = false;
}

void TaskTimeView::refreshPage()
{
    content::startDetached(pullRefresh(), QStringLiteral("刷新计时任务失败"));
}

QCoro::Task<void> TaskTimeView::pullRefresh()
{
    QPointer<TaskTimeView> self(this);
    // With no timer task applied there is nothing to reload, and the task tab's list is left alone
    // too.
    if (!timerTaskId)
        co_return;
    co_await loadTimerTask(*timerTaskId);
    if (!self)
        co_return;
    // Awaited here, unlike in checkTimerState(), so the pull gesture ends only when the items are
    // in.
    if (timerTask)
        co_await _nodes->setTask(timerTask);
    if (self && _tasks)
        co_await _tasks->refresh();
}

void TaskTimeView::releaseTimer()
{
    if (_countdown) {
        // Later: the countdown's own button may be what brought the change.
        static_cast<QScrollArea *>(_countdownPage)->takeWidget();
        // takeWidget() hands the widget over without a parent, so nothing else would delete it.
        _countdown->hide();
        _countdown->deleteLater();
        _countdown = nullptr;
    }
    if (taskTimerController) {
        // Disposed at once although the deletion is queued, so the old timer stops its work now.
        // The countdown's deletion was queued first, so it goes before the timer it was built on.
        taskTimerController->onDispose();
        taskTimerController->deleteLater();
        taskTimerController = nullptr;
    }
}

void TaskTimeView::writeRecord(const QString &taskId, const QString &eventType)
{
    if (!_tasks || taskId.isEmpty())
        return;
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = taskId;
    record.eventType = eventType;
    content::startDetached(_tasks->taskService()->createTaskNodeRecord(std::move(record)),
                           QStringLiteral("写入计时记录失败"));
    content::startDetached(_tasks->refresh(), QStringLiteral("刷新任务失败"));
}

void TaskTimeView::render()
{
    // All four are needed. With a running flag and an id but a task that could not be loaded, for
    // example, the spinner stays.
    const bool ready = timerRunning && timerTaskId && taskTimerController && timerTask;
    if (!ready) {
        _states->setCurrentIndex(0);
        return;
    }
    // One countdown per running task: a new task id makes a new one.
    if (!_countdown || _countdown->timer() != taskTimerController) {
        auto *scroll = static_cast<QScrollArea *>(_countdownPage);
        // Null on the first countdown and after releaseTimer(), which has already taken the widget
        // out.
        if (QWidget *old = scroll->takeWidget()) {
            old->hide();
            old->deleteLater();
        }
        QPointer<TaskTimeView> self(this);
        MobileTaskTimerView::Options options;
        options.taskTitle = timerTask->name;
        options.onStart = [self](const QString &taskId) {
            if (self)
                self->writeRecord(taskId, MobileTaskTimerController::kStartTimer);
        };
        options.onStop = [self](const QString &taskId) {
            if (self)
                self->writeRecord(taskId, MobileTaskTimerController::kStopTimer);
        };
        options.onTaskInfo = [self] {
            if (self)
                self->_pages->animateTo(1);
        };
        // No closePage: the view lives in the home tab, whose page must stay.
        _countdown = new MobileTaskTimerView(taskTimerController, options);
        scroll->setWidget(_countdown);
    } else {
        _countdown->setTaskTitle(timerTask->name);
    }
    // render() runs after each load, and an unchanged name keeps the card. The separate flag
    // covers a task without a name, whose empty value could equal the initial _cardFor and leave
    // the list with no card.
    if (!_cardShown || _cardFor != timerTask->name) {
        QPointer<TaskTimeView> self(this);
        _items->setCard(new TimerTaskLinkCard(timerTask->name, [self] {
            // The id is read at the tap and not stored in the card, so a card kept for a second
            // task of the same name opens the task that is running now.
            if (self && self->timerTaskId)
                NavigationHelper::navigateToTaskDetail(self, *self->timerTaskId, true);
        }));
        _cardFor = timerTask->name;
        _cardShown = true;
    }
    // The loading text gives way for good once a task is ready; later waits are covered by the
    // outer spinner.
    _taskStack->setCurrentWidget(_items);
    _states->setCurrentWidget(_pages);
}

} // namespace tavrio
