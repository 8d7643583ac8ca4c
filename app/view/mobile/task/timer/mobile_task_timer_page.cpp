/*
 * Shows a task's countdown and its item list as two swipeable pages under a top bar and a page
 * indicator. build() makes the widgets once and wires their callbacks to the controller; rebuild()
 * then copies the controller's loading flag, page number, task and progress into them. Page
 * changes start in the pager, whether swiped or asked for through showPage(), and reach the
 * controller by signal. Callbacks handed to other widgets hold a guarded pointer to the page,
 * since they may run after it is gone.
 */
#include "app/view/mobile/task/timer/mobile_task_timer_page.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/mobile/task/countdown/mobile_task_timer_view.h"
#include "app/view/mobile/task/item_row/mobile_task_item_row.h"
#include "app/view/mobile/task/timer/timer_item_list.h"
#include "app/view/mobile/task/timer/timer_page_indicator.h"
#include "app/view/mobile/task/timer/timer_page_view.h"
#include "app/view/mobile/task/timer/timer_task_card.h"
#include "app/view/mobile/task/timer/timer_texts.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/container/background_container.h"

#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace texts = timer_texts;

MobileTaskTimerPage::MobileTaskTimerPage(MobileTaskTimerController *controller, QWidget *parent)
    : ui_kit::MvcView<MobileTaskTimerController>(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileTaskTimerPage"));
    initialize();
}

void MobileTaskTimerPage::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("MobileTaskTimerPage"),
                               [](const RouteState &, const RouteInputs &in, const RouteEntry &) -> QWidget * {
                                   // A route without a taskId input yields an empty id, because
                                   // value() returns an invalid variant for a missing key.
                                   return new MobileTaskTimerPage(new MobileTaskTimerController(
                                       in.inputs.value(QStringLiteral("taskId")).toString()));
                               });
}

bool MobileTaskTimerPage::ownsRoute() const
{
    // The router's page may be this widget itself or a container around it, so both cases count.
    const QWidget *shown = Routes::webRouter().currentPage();
    return shown && (shown == this || shown->isAncestorOf(this));
}

TaskNodeListController *MobileTaskTimerPage::taskNodeList() const
{
    return controller()->taskNodeListController;
}

void MobileTaskTimerPage::updatePageView()
{
    controller()->updateView();
}

void MobileTaskTimerPage::refreshPage()
{
    content::startDetached(controller()->refresh(), QStringLiteral("刷新计时任务失败"));
}

void MobileTaskTimerPage::build()
{
    MobileTaskTimerController *c = controller();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    outer->addWidget(new BackgroundContainer(inner));
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _bar = new MobileTopBar({texts::kTitle, {}, 17, [] { Routes::webRouter().pop(); }, {}});
    column->addWidget(_bar);
    _strip = new QWidget;
    // The strip keeps its height while rebuild() hides the indicator inside it, so the pages below
    // don't jump when loading starts or ends.
    _strip->setFixedHeight(TimerPageIndicator::kHeight);
    auto *stripRow = new QVBoxLayout(_strip);
    stripRow->setContentsMargins(0, 0, 0, 0);
    _indicator = new TimerPageIndicator({texts::kCountdownPage, texts::kTaskPage});
    connect(_indicator, &TimerPageIndicator::pageRequested, this, &MobileTaskTimerPage::showPage);
    stripRow->addWidget(_indicator);
    column->addWidget(_strip);

    // Shared by the callbacks below. It turns null with the page, and each of them then does
    // nothing.
    QPointer<MobileTaskTimerPage> self(this);
    const auto reload = [self]() -> QCoro::Task<void> {
        if (self)
            co_await self->controller()->refresh();
    };

    // Page 0: the countdown, scrolling when the window is short.
    auto *countdownScroll = new QScrollArea;
    countdownScroll->setFrameShape(QFrame::NoFrame);
    countdownScroll->setWidgetResizable(true);
    countdownScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    countdownScroll->viewport()->setAutoFillBackground(false);
    MobileTaskTimerView::Options options;
    options.onStart = [self](const QString &) {
        if (self)
            self->controller()->onStartTimer();
    };
    options.onStop = [self](const QString &taskId) {
        if (self)
            self->controller()->onStopTimer(taskId);
    };
    options.onTaskInfo = [self] {
        if (self)
            self->showPage(1);
    };
    options.closePage = [self] {
        // Later: the tap that asks for it is still being handled by the page.
        QTimer::singleShot(0, [self] {
            // Ownership is tested when the timer fires and not at the tap: if another page has
            // come to the front by then, nothing is popped.
            if (self && self->ownsRoute())
                Routes::webRouter().pop();
        });
    };
    _countdown = new MobileTaskTimerView(c->timerController, options);
    _countdown->setAutoFillBackground(false);
    countdownScroll->setWidget(_countdown);
    new MobilePullToRefresh(countdownScroll, reload);

    // Page 1: the task, once loaded.
    auto *taskStack = new QStackedWidget;
    // Kept as a plain QWidget; refreshTask() casts it back, so it must stay a QStackedWidget with
    // the loading box at index 0.
    _taskPage = taskStack;
    _loading = new MobileText(texts::kLoading, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    _loading->setAlignment(Qt::AlignHCenter);
    auto *loadingBox = new QWidget;
    (new QVBoxLayout(loadingBox))->addWidget(_loading, 0, Qt::AlignCenter);
    taskStack->addWidget(loadingBox);
    TaskNodeListController *tree = c->taskNodeListController;
    // Makes one row per tree node. The drag layer is read from the member at call time, because it
    // needs the list's row area and so can only be made after the list that receives this
    // function.
    const auto rows = [self](const TaskTreeNodePtr &node, int index) -> QWidget * {
        if (!self)
            return nullptr;
        auto *row = new MobileTaskItemRow(MobileTaskItemRow::Kind::timer, self.data(), self->_dragLayer);
        row->setNode(node, index);
        return row;
    };
    _items = new TimerItemList(tree, rows, reload, [self] {
        if (self)
            content::startDetached(self->controller()->refresh(), QStringLiteral("刷新计时任务失败"));
    });
    taskStack->addWidget(_items);
    _dragLayer = MobileTaskItemRow::makeDragLayer(_items->rowArea(), tree, this);

    _pages = new TimerPageView({countdownScroll, taskStack});
    // The controller learns of a page change only here. showPage() just starts the animation and
    // does not set the number itself.
    connect(_pages, &TimerPageView::pageChanged, this, [this](int page) { controller()->setCurrentPage(page); });
    column->addWidget(_pages, 1);
    // The tree's own updates, such as a ticked item, touch just the progress text and skip a full
    // rebuild(). The tree is fetched again through the controller, whose pointer is null once the
    // tree is gone.
    if (tree)
        connect(tree, &TaskNodeListController::updateView, this, [this] {
            if (auto *t = controller()->taskNodeListController.data())
                _countdown->setProgressText(t->progressText);
        });
    // A controller that took over from another arrives with its page number, so the pager starts
    // there. Should the jump report that same number back, setCurrentPage() ignores it.
    _pages->jumpTo(c->currentPage);
    rebuild();
}

void MobileTaskTimerPage::showPage(int page)
{
    _pages->animateTo(page);
}

void MobileTaskTimerPage::rebuild()
{
    MobileTaskTimerController *c = controller();
    _indicator->setVisible(!c->isLoading());
    _indicator->setCurrent(c->currentPage);
    const auto &task = c->task;
    // A missing task and a task without a name both give an empty title.
    _countdown->setTaskTitle(task ? task->name : std::nullopt);
    if (c->taskNodeListController)
        _countdown->setProgressText(c->taskNodeListController->progressText);
    refreshTask();
}

void MobileTaskTimerPage::refreshTask()
{
    auto *stack = static_cast<QStackedWidget *>(_taskPage);
    const auto &task = controller()->task;
    // Without a task, during the first load or after a query that found none, the loading text
    // stays on show.
    if (!task) {
        stack->setCurrentIndex(0);
        return;
    }
    stack->setCurrentWidget(_items);
    // A reload first announces itself with loading on and the old task still set, and the present
    // card is kept for that step. Once loading is off, each rebuild makes a card from the current
    // task. While loading, a card is made only if there is none yet.
    if (!controller()->isLoading() || !_items->card())
        _items->setCard(new TimerTaskCard(*task));
}

} // namespace tavrio
