/*
 * Builds the task detail page and keeps it matched to its controller. The body, with its split
 * panes and the deleted notice, is made once in build(), while the frame around it, with title bar
 * and breadcrumb trail, is replaced by buildFrame() when the trail or the tree's open state
 * changes. User actions go to the controller, and rebuild() applies the resulting state to the tab
 * bar, the stack and the notice. registerPage() ties the page to its route, both for a first visit
 * and for a new controller on the page already shown.
 */
#include "app/view/desktop/task/detail/page/task_detail_page.h"

#include "app/route/page_registry.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/doc/doc_title_bar_actions.h"
#include "app/view/desktop/task/detail/files/task_node_file_view.h"
#include "app/view/desktop/task/detail/info/task_info_page.h"
#include "app/view/desktop/task/detail/info/task_node_info_view.h"
#include "app/view/desktop/task/detail/info/task_node_terminal_view.h"
#include "app/view/desktop/task/detail/links/task_node_link_view.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_view.h"
#include "app/view/desktop/task/detail/notes/task_node_note_view.h"
#include "app/view/desktop/task/detail/page/task_deleted_notice.h"
#include "app/view/desktop/task/detail/page/task_detail_tab_bar.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_view.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_view.h"
#include "app/view/desktop/task/tree/task_node_list_controller.h"
#include "app/view/desktop/task/tree/task_node_list_dialogs.h"
#include "app/view/desktop/task/tree/task_node_list_page.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// A ground painted in one token colour.
class Surface final : public QWidget
{
public:
    // The colour is passed as a function and read at each paint, so after a theme change a plain
    // update() is enough to show the new one.
    explicit Surface(std::function<QColor()> colour, QWidget *parent = nullptr)
        : QWidget(parent), _colour(std::move(colour))
    {
        followTheme(this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), _colour()); }

private:
    std::function<QColor()> _colour;
};

} // namespace

// The dialogs are made in the initialiser list so that they exist by the time onInitState() hands
// them to the controller.
TaskDetailPage::TaskDetailPage(TaskDetailController *controller, QWidget *parent)
    : ui_kit::MvcView<TaskDetailController>(controller, {}, parent),
      _dialogs(std::make_unique<TaskNodeListDialogs>(this))
{
    setAccessibleName(QStringLiteral("任务详情"));
    initialize();
}

TaskDetailPage::~TaskDetailPage()
{
    // The views go before the controllers they draw.
    delete _frame.data();
    delete _body.data();
}

void TaskDetailPage::onInitState()
{
    // The page owns the dialogs and the controller merely borrows them. A controller that takes
    // over later copies this pointer from the one before it.
    controller()->setPrompts(_dialogs.get());
}

void TaskDetailPage::build()
{
    const auto &t = DesktopLayoutTokens::current();
    ui_kit::SplitLayoutConfig split;
    split.primary = buildLeftPane();
    split.secondary = buildCentrePane();
    split.initialSize = TaskDetailController::kSideInitialWidth;
    split.defaultSize = TaskDetailController::kSideDefaultWidth;
    split.dividerColor = t.splitLayoutDividerColor();
    // Dragging the divider can close or reopen the left pane, so the update lets rebuild() compare
    // the tree state with the one the title bar shows.
    split.onChanged = [this] { controller()->updateView(); };
    _mainSplit = new ui_kit::SplitLayout(controller()->panes.mainSplitController, split);
    _body = new Surface([] { return DesktopLayoutTokens::current().neutralBackgroundColor(); });
    auto *bodyLayout = new QVBoxLayout(_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(_mainSplit);
    // The notice shares the body's layout with the split, and rebuild() shows one and hides the
    // other. It starts hidden so that it does not appear beside the panes.
    _deletedNotice = new TaskDeletedNotice(TaskDetailController::kDeletedTitle, TaskDetailController::kDeletedHint,
                                           _body);
    _deletedNotice->hide();
    bodyLayout->addWidget(_deletedNotice);
    // buildFrame() adds the frame to this layout and puts the body into it, so both must exist
    // before it is called.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildFrame();
    // Brings the new widgets to the controller's current tab and deleted state at once, without
    // waiting for its next update.
    rebuild();
}

DesktopPageWrapper *TaskDetailPage::frame() const
{
    return _frame.data();
}

QStringList TaskDetailPage::breadcrumbTrail() const
{
    const auto &task = controller()->task;
    const QString name = task ? task->name.value_or(QString()) : QString();
    // A task not loaded yet and one with an empty name both show kUntitled, so the last crumb is
    // never blank.
    return {kTaskCrumb, name.isEmpty() ? TaskDetailController::kUntitled : name};
}

void TaskDetailPage::buildFrame()
{
    // Cleared first, so a build already queued by rebuild() finds nothing left to do.
    _framePending = false;
    TaskDetailController *c = controller();
    if (_frame) {
        // The body stays: its panes outlive a new title bar and trail.
        _body->setParent(this);
        // The old frame may still be handling the click that led here, so it is hidden now and
        // destroyed when control returns to the event loop.
        _frame->hide();
        _frame->deleteLater();
    }
    // Records what this frame is built from. rebuild() compares against these two values, so they
    // must be taken for each new frame.
    _shownTrail = breadcrumbTrail();
    _shownTreeOpen = c->isTaskTreeOpen();
    ZoltAppBar::Options bar;
    bar.path = QStringLiteral("/task/detail/") + c->taskId;
    bar.isSidebarExpanded = _shownTreeOpen;
    bar.sidebarTooltip = _shownTreeOpen ? kCollapseTip : kExpandTip;
    bar.onSidebarToggle = [this] { controller()->toggleTaskTree(); };
    bar.actions = DocTitleBarActions::make(this, 8).widgets();
    _appBar = new ZoltAppBar(bar);
    DesktopPageWrapper::Options frame;
    frame.appBar = _appBar;
    frame.body = _body;
    frame.statusBarController = new GlobalStatusBarController;
    frame.breadcrumbTrail = _shownTrail;
    _frame = new DesktopPageWrapper(frame, this);
    // The desktop's way back to the task list, for the keyboard and assistive tools too.
    if (GlobalStatusBar *status = _frame->statusBar())
        status->breadcrumbs()->setLeadingCrumb(
            new BreadcrumbNavigationButton(kTaskCrumb, [this] { NavigationHelper::navigateToTask(this); }));
    layout()->addWidget(_frame);
    // Qt hides a widget when its parent changes, so the body has to be shown again after the move
    // into the new frame.
    _body->show();
}

QWidget *TaskDetailPage::buildLeftPane()
{
    TaskDetailPanes &p = controller()->panes;
    _taskInfo = new TaskInfoPage(p.taskInfoController);
    _tree = new TaskNodeListPage(p.taskNodeListController, {}, this);
    ui_kit::SplitLayoutConfig split;
    split.primary = _taskInfo;
    split.secondary = _tree;
    split.position = ui_kit::PrimaryPosition::top;
    split.initialSize = TaskDetailController::kInfoHeight;
    split.defaultSize = TaskDetailController::kInfoHeight;
    split.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    return new ui_kit::SplitLayout(p.sideSplitController, split);
}

QWidget *TaskDetailPage::buildCentrePane()
{
    TaskDetailPanes &p = controller()->panes;
    auto *centre = new Surface([] { return DesktopLayoutTokens::current().neutralSurfaceColor(); });
    auto *column = new QVBoxLayout(centre);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *band = new QWidget(centre);
    band->setFixedHeight(kBandHeight);
    auto *bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(0, 0, 0, 0);
    bandRow->setSpacing(0);
    _nodeInfo = new TaskNodeInfoView(p.taskNodeInfoController, band);
    // The stretch gives the item information the width left over beside the timer, which is fixed
    // at kTimerWidth.
    bandRow->addWidget(_nodeInfo, 1);
    _timer = new ZoltTaskTimerView(
        p.taskTimerController, [this] { controller()->onStartTimer(); }, [this] { controller()->onStopTimer(); }, band);
    _timer->setFixedWidth(kTimerWidth);
    bandRow->addWidget(_timer);
    column->addWidget(band);
    auto *line = new Surface([] { return DesktopLayoutTokens::current().neutralLineColor(); }, centre);
    line->setFixedHeight(1);
    column->addWidget(line);

    _tabBar = new TaskDetailTabBar(centre);
    auto *tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(12, 0, 12, 0);
    tabRow->addWidget(_tabBar);
    tabRow->addStretch(1);
    column->addLayout(tabRow);
    // A click only tells the controller; selectTab() stores the index, and the stack below follows
    // when rebuild() runs.
    connect(_tabBar, &QTabBar::currentChanged, this, [this](int index) { controller()->selectTab(index); });

    // The order of these views must match the tab indices: note 0, issues 1, links 2, files 3,
    // terminal 4, progress 5. openTerminalTab() relies on the terminal being at kTerminalTab,
    // which is 4.
    _tabs = new QStackedWidget(centre);
    _tabs->addWidget(new TaskNodeNoteView(p.taskNodeNoteController));
    _tabs->addWidget(new TaskNodeIssueView(p.taskNodeIssueController));
    _tabs->addWidget(new TaskNodeLinkView(p.taskNodeLinkController));
    _tabs->addWidget(new TaskNodeFileView(p.taskNodeFileController));
    _terminal = new TaskNodeTerminalView(p.taskNodeTerminalController);
    _tabs->addWidget(_terminal);
    _tabs->addWidget(new TaskNodeProgressView(p.taskNodeProgressController));
    column->addWidget(_tabs, 1);
    return centre;
}

void TaskDetailPage::rebuild()
{
    TaskDetailController *c = controller();
    // A new trail or tree state needs a new frame; built a turn later, as
    // the toggle that asked may still be inside its click.
    if (_frame && !_framePending && (breadcrumbTrail() != _shownTrail || c->isTaskTreeOpen() != _shownTreeOpen)) {
        // Several updates within one turn queue a single build. The flag is checked again when the
        // timer fires, in case the frame was built in between.
        _framePending = true;
        QPointer<TaskDetailPage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->_framePending)
                self->buildFrame();
        });
    }
    if (_tabBar && _tabBar->currentIndex() != c->tabIndex()) {
        // Setting the index emits currentChanged, which would call selectTab() from within an
        // update; the blocker keeps the change one-way, from controller to tab bar.
        const QSignalBlocker quiet(_tabBar);
        _tabBar->setCurrentIndex(c->tabIndex());
    }
    if (_tabs)
        _tabs->setCurrentIndex(c->tabIndex());
    // A deleted task offers nothing to edit: any write would put it or its items back.
    if (_mainSplit && _deletedNotice) {
        _mainSplit->setVisible(!c->isTaskDeleted());
        _deletedNotice->setVisible(c->isTaskDeleted());
    }
}

void TaskDetailPage::openTaskNode(const cloud_client::ZoltTaskNode &item)
{
    controller()->openTaskNode(item);
}

QCoro::Task<void> TaskDetailPage::setTaskCompleted(bool completed)
{
    return controller()->setTaskCompleted(completed);
}

void TaskDetailPage::refreshActualTime()
{
    controller()->refreshActualTime();
}

void TaskDetailPage::openTerminalTab()
{
    controller()->openTerminalTab();
}

void TaskDetailPage::registerPage()
{
    const auto make = [](const RouteInputs &inputs) {
        // A route without this input yields an invalid QVariant, which becomes an empty optional,
        // so the page opens without jumping to an item.
        const QVariant initial = inputs.inputs.value(QStringLiteral("initialTaskItemId"));
        return new TaskDetailController(inputs.inputs.value(QStringLiteral("taskId")).toString(),
                                        initial.isValid() ? std::optional(initial.toString()) : std::nullopt);
    };
    // Both callbacks capture make by value, as they are kept and called after this function has
    // returned.
    PageRegistry::registerPage(
        QStringLiteral("TaskDetailPage"),
        [make](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
            return new TaskDetailPage(make(inputs));
        },
        [make](QWidget *page, const RouteState &, const RouteInputs &inputs, const RouteEntry &) {
        // The same task again: a new controller takes over the page on screen.
        if (auto *detail = qobject_cast<TaskDetailPage *>(page))
            detail->replaceController(make(inputs));
        });
}

} // namespace tavrio
