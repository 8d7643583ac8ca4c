/*
 * Builds the desktop task page and keeps its body in step with one controller. The constructor
 * makes the app bar, body and frame, then attach() wires the controller and calls rebuildBody(),
 * which creates the views for the current view type and ends in relayout(). A later switch of view
 * type comes back through onControllerChanged(), a resize of the body through eventFilter(). The
 * views in the body sit in no layout of its own, so relayout() is what gives them their geometry.
 * They also hold the controller, so they have to be gone before it is.
 */
#include "app/view/desktop/task/list/task_page.h"

#include "app/service/nav/navigation_helper.h"
#include "app/service/version/app_version_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/search/open_global_search.h"
#include "app/view/desktop/task/list/task_card_list.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_second_row.h"
#include "app/view/desktop/task/list/task_sidebar.h"
#include "app/view/desktop/task/list/task_table_view.h"
#include "app/view/desktop/task/list/task_top_section.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

// The page's background behind the list.
class Surface final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }
};

} // namespace

TaskPage::TaskPage(TaskController *controller, QString path, QWidget *parent)
    : QWidget(parent), _controller(controller), _path(std::move(path))
{
    const auto &t = DesktopLayoutTokens::current();
    setAccessibleName(kTitle);
    ZoltAppBar::Options bar;
    bar.title = kTitle;
    bar.path = _path;
    auto *search = new DesktopIconButton(QStringLiteral("search"), 18, t.titlebarIconButtonStyle(),
                                         QStringLiteral("全局搜索"));
    connect(search, &QAbstractButton::clicked, this, [this] { openGlobalSearch(this, QString(), std::nullopt); });
    // Read once here: an update found while the page is open does not change this icon.
    const bool update = AppVersionService::instance().hasUpdate();
    auto *settings = new DesktopIconButton(update ? QStringLiteral("settings_suggest") : QStringLiteral("settings"), 18,
                                           t.titlebarIconButtonStyle(),
                                           update ? QStringLiteral("有新版本可用") : QStringLiteral("设置"));
    connect(settings, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToSettings(this); });
    bar.actions = {search, ZoltAppBar::spacer(8), settings};
    _appBar = new ZoltAppBar(bar);
    _body = new Surface;
    // The Resize events of the body are the cue for relayout(). Those that come before the first
    // rebuildBody() find no _column and do nothing.
    _body->installEventFilter(this);
    DesktopPageWrapper::Options frame;
    frame.appBar = _appBar;
    frame.body = _body;
    frame.breadcrumbTrail = QStringList{kTitle};
    _frame = new DesktopPageWrapper(frame, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_frame);
    attach();
}

TaskPage::~TaskPage()
{
    // detach() at most schedules the controller's deletion, so the controller still exists while
    // the frame and its views are deleted below.
    detach();
    // The views go before the controller they draw.
    delete _frame;
}

void TaskPage::attach()
{
    if (!_controller)
        return;
    // Connected before onInitState(), so that a change or notice raised during the start is not
    // missed.
    connect(_controller, &ui_kit::MvcController::changed, this, &TaskPage::onControllerChanged);
    connect(_controller, &TaskController::noticeRequested, this,
            [this](const QString &text) { Toast::show(this, text); });
    _controller->onInitState(this, nullptr);
    _controller->didChangeDependencies();
    rebuildBody();
}

void TaskPage::detach()
{
    if (!_controller)
        return;
    // Cuts only the connections that end in this page; the child views keep theirs until they are
    // deleted.
    disconnect(_controller, nullptr, this, nullptr);
    TaskController *old = _controller;
    _controller->onDispose();
    // One no page shows and none keeps has no further use.
    if (TaskController::cached() != old)
        old->deleteLater();
}

void TaskPage::setController(TaskController *controller)
{
    if (controller == _controller)
        return;
    // The views of the old controller go first.
    _shownView = -1;
    // This takes the sidebar too, which rebuildBody() would otherwise keep, still tied to the old
    // controller.
    for (QWidget *w : _body->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete w;
    // Plain pointers into the widgets just deleted. With a null controller attach() returns early
    // and they stay null, which relayout() detects through _column.
    _column = nullptr;
    _top = nullptr;
    _second = nullptr;
    _sidebar = nullptr;
    _table = nullptr;
    _cards = nullptr;
    detach();
    _controller = controller;
    attach();
}

void TaskPage::onControllerChanged()
{
    // Only a new view type needs other widgets. The second row and the sidebar listen to the
    // controller themselves for the rest.
    if (_controller && int(_controller->viewType) != _shownView)
        rebuildBody();
}

void TaskPage::rebuildBody()
{
    if (!_controller)
        return;
    _shownView = int(_controller->viewType);
    // In card view _column and _cards are the same widget, so one delete serves both views and
    // _cards is merely cleared.
    delete _column;
    _column = nullptr;
    _table = nullptr;
    _cards = nullptr;
    // Both views share the sidebar, so it survives a view switch.
    if (!_sidebar)
        _sidebar = new TaskSidebar(_controller, _body);
    _top = new TaskTopSection(_controller);
    _second = new TaskSecondRow(_controller, _path);
    if (_controller->viewType == TaskViewType::table) {
        _column = new QWidget(_body);
        auto *column = new QVBoxLayout(_column);
        column->setContentsMargins(0, 0, 0, 12);
        column->setSpacing(0);
        _top->setParent(_column);
        _second->setParent(_column);
        column->addWidget(_top);
        column->addWidget(_second);
        column->addSpacing(8);
        _table = new TaskTableView(_controller, _column);
        column->addWidget(_table, 1);
    } else {
        _cards = new TaskCardList(_controller, {_top, _second}, _body);
        _column = _cards;
    }
    // A child added to a parent that is already visible stays hidden until it is shown.
    _column->show();
    // The sidebar floats over the card list.
    _sidebar->raise();
    relayout();
}

int TaskPage::sideMargin(int width)
{
    // A width of 1600 gives (1600 - 1400) / 2 = 100 on either side; a width of 1000 gives -200,
    // which is raised to 20.
    return std::max((width - kMaxContentWidth) / 2, kMinMargin);
}

bool TaskPage::sidebarShown() const
{
    return _body->width() >= kSidebarMinWidth;
}

void TaskPage::relayout()
{
    if (!_column)
        return;
    const int w = _body->width();
    const int h = _body->height();
    const int m = sideMargin(w);
    const bool side = sidebarShown();
    _sidebar->setVisible(side);
    if (side)
        _sidebar->setGeometry(m, 0, TaskSidebar::kWidth, h);
    const int lead = side ? TaskSidebar::kWidth + kSidebarGap : 0;
    if (_cards) {
        // The card list spans the whole body and takes the margins as insets, whereas the table
        // column is narrowed itself.
        _cards->setGeometry(0, 0, w, h);
        _cards->setInsets(m + lead, m);
    } else {
        // Held at 0 for a body narrower than its margins: width 0 would otherwise give 0 - 40 =
        // -40.
        _column->setGeometry(m + lead, 0, std::max(0, w - 2 * m - lead), h);
    }
}

bool TaskPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _body && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrio
