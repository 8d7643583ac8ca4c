/*
 * Builds the AI team page once and then keeps it in step with its controller. build() creates the
 * sidebar, a stack of four views and the split between them; the frame with title bar and
 * breadcrumb is wrapped around that body and can be replaced alone. On later changes rebuild()
 * sets the visible view, the switch buttons and the fold states, and swaps the chat and employee
 * panes if their controllers changed. Route arguments enter through registerPage and
 * applyRouteInputs, which hands the session and skill to the controller one event-loop turn later.
 */
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"

#include "app/route/page_registry.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_controller.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_panel_view.h"
#include "app/view/desktop/ai/employee/message_tab/message_tab_controller.h"
#include "app/view/desktop/ai/employee/page/ai_team_surface.h"
#include "app/view/desktop/ai/employee/page/ai_view_switch_button.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_controller.h"
#include "app/view/desktop/ai/employee/page/employee_tab_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_controller.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/view/desktop/ai/employee/team_style/desktop_ai_team_style.h"
#include "app/view/desktop/ai/project/project_list_panel.h"
#include "app/view/desktop/ai/project/project_tab_view.h"
#include "app/view/desktop/ai/skill_library/skill_list_panel.h"
#include "app/view/desktop/ai/skill_library/skill_tab_controller.h"
#include "app/view/desktop/ai/skill_library/skill_tab_view.h"
#include "app/view/desktop/doc/doc_title_bar_actions.h"
#include "app/widgets/desktop/desktop_controls_style.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/zolt_app_bar.h"
#include "app/widgets/status_bar/global_status_bar_controller.h"
#include "ui_kit/utils/split_layout/split_layout.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QColor sidebarFill(const DesktopLayoutTokens &t)
{
    return t.neutralSurfaceMixColor(0.82);
}

// The same initial and minimum widths are given to the split controllers in the controller's
// newSplit, so a change to one place has to be made in the other. The primary pane is the one
// whose size is tracked, on whichever side it sits.
ui_kit::SplitLayout *split(ui_kit::SplitLayoutController *controller, QWidget *primary, QWidget *secondary,
                           double initial, double minimum, double secondaryMin,
                           ui_kit::PrimaryPosition position = ui_kit::PrimaryPosition::left)
{
    ui_kit::SplitLayoutConfig c;
    c.primary = primary;
    c.secondary = secondary;
    c.initialSize = initial;
    c.defaultSize = minimum;
    c.secondaryMinSize = secondaryMin;
    c.position = position;
    c.dividerColor = DesktopLayoutTokens::current().splitLayoutDividerColor();
    return new ui_kit::SplitLayout(controller, c);
}

} // namespace

DesktopAiEmployeePage::DesktopAiEmployeePage(DesktopAiEmployeeController *controller, QWidget *parent)
    : ui_kit::MvcView<DesktopAiEmployeeController>(controller, {}, parent)
{
    setAccessibleName(kTitle);
    initialize();
}

DesktopAiEmployeePage::~DesktopAiEmployeePage()
{
    // The views go before the controllers they draw.
    delete _frame.data();
    // The body normally sits inside the frame and goes with it, which leaves this pointer null and
    // the delete without effect. It matters when the body is not inside a frame.
    delete _body.data();
}

EmployeeListController *DesktopAiEmployeePage::listController() const
{
    return controller()->employeeTab()->listController();
}

DesktopPageWrapper *DesktopAiEmployeePage::frame() const
{
    return _frame.data();
}

DesktopEmployeeChatStack *DesktopAiEmployeePage::chatStack() const
{
    return _chatPane.data();
}

EmployeeInfoView *DesktopAiEmployeePage::infoView() const
{
    return _info.data();
}

ZoltAppBar *DesktopAiEmployeePage::appBar() const
{
    return _frame ? _frame->appBar() : nullptr;
}

QStringList DesktopAiEmployeePage::breadcrumbTrail() const
{
    // Uses the raw currentTab; an index out of range gets the project label, which agrees with the
    // view that shownTab() picks.
    return {kTitle, DesktopAiEmployeeController::tabLabel(controller()->currentTab)};
}

void DesktopAiEmployeePage::build()
{
    DesktopAiEmployeeController *c = controller();
    QWidget *sider = _buildSider();
    _right = new QStackedWidget;
    // The order of these four pages must match the controller's Tab values, 0 to 3, because
    // rebuild() passes the tab number straight to the stack as its index.
    _right->addWidget(_buildChatSplit());
    _right->addWidget(_buildEmployeeInfo());
    _right->addWidget(_buildSkillView());
    _right->addWidget(_buildProjectView());
    auto *body = split(c->leftPanelSplit(), sider, _right, DesktopAiEmployeeController::kSidebarWidth,
                       DesktopAiEmployeeController::kSidebarWidth, kContentMinWidth);
    _body = body;
    // The layout has to exist before _buildFrame runs, since that adds the frame through layout().
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _buildFrame();
    // From here on the pointers that rebuild() follows are all set. The direct call after it
    // applies the state, including any changes that were skipped during the build.
    _built = true;
    rebuild();
}

// Runs once from build() and again whenever the trail or the sidebar's fold state has changed.
// Only the title bar and wrapper are new each time; scroll positions, the open chat and other
// state in the body are kept.
void DesktopAiEmployeePage::_buildFrame()
{
    _framePending = false;
    DesktopAiEmployeeController *c = controller();
    if (_frame) {
        // The body stays: its panes outlive a new title bar and trail.
        _body->setParent(this);
        // The deferred delete leaves the old frame in the layout until the event loop runs.
        // Hidden, it takes no space beside the new one.
        _frame->hide();
        _frame->deleteLater();
    }
    // Records what this frame displays; rebuild() compares the controller's state with these two
    // values to decide whether another frame is due.
    _shownTrail = breadcrumbTrail();
    _shownCollapsed = c->isLeftPanelCollapsed;
    ZoltAppBar::Options bar;
    bar.title = kTitle;
    bar.path = QStringLiteral("/ai/employee");
    bar.isSidebarExpanded = !_shownCollapsed;
    bar.sidebarTooltip = _shownCollapsed ? kExpandTip : kCollapseTip;
    // The title bar may call back after the controller is gone, so the callback holds it weakly.
    QPointer<DesktopAiEmployeeController> guard(c);
    bar.onSidebarToggle = [guard] {
        if (guard)
            guard->toggleLeftPanel();
    };
    bar.actions = DocTitleBarActions::make(this, 8).widgets();
    auto *appBar = new ZoltAppBar(bar);
    if (appBar->sidebarButton())
        appBar->sidebarButton()->setAccessibleName(*bar.sidebarTooltip);
    DesktopPageWrapper::Options frame;
    frame.appBar = appBar;
    frame.body = _body;
    frame.statusBarController = new GlobalStatusBarController;
    frame.breadcrumbTrail = _shownTrail;
    _frame = new DesktopPageWrapper(frame, this);
    layout()->addWidget(_frame);
    // QWidget::setParent hides the widget it moves, so after a frame swap the body would stay
    // invisible without this call.
    _body->show();
}

QWidget *DesktopAiEmployeePage::_buildSider()
{
    DesktopAiEmployeeController *c = controller();
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    auto *sider = new AiTeamSurface(sidebarFill,
                                    [](const DesktopLayoutTokens &n) { return DesktopAiTeamStyle::line(n); });
    auto *outer = new QVBoxLayout(sider);
    // The one-pixel right margin keeps the scroll area off the column where the surface paints its
    // line; without it the line would be covered.
    outer->setContentsMargins(0, 0, 1, 0);
    auto *scroll = new QScrollArea(sider);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Neither the viewport nor the content fills its background, so the surface's colour shows
    // through and follows the theme.
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);

    QPointer<DesktopAiEmployeeController> guard(c);
    DesktopSidebarSearchField::Options search;
    search.hintText = kSearchHint;
    search.autofocus = false;
    search.onChanged = [guard](const QString &text) {
        if (guard)
            guard->searchSidebar(text);
    };
    // The text is cleared only if there is some left, but the keyword is reset in either case, so
    // the lists are unfiltered even when the field was already empty.
    search.onClear = [this, guard] {
        if (_search && !_search->controller()->text().isEmpty())
            _search->controller()->clear();
        if (guard)
            guard->clearSidebarSearch();
    };
    _search = new DesktopSidebarSearchField(search, DesktopSearchFieldStyle::fromTokens(t, true), content);
    _search->controller()->setAccessibleName(kSearchHint);
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 8);
    searchRow->addWidget(_search);
    column->addLayout(searchRow);

    _projectsButton = new AiViewSwitchButton(QStringLiteral("folder"), kProjects, content);
    connect(_projectsButton, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->switchTab(DesktopAiEmployeeController::projects);
    });
    column->addWidget(_projectsButton);
    column->addSpacing(2);
    _skillsButton = new AiViewSwitchButton(QStringLiteral("auto_awesome"), kSkills, content);
    connect(_skillsButton, &QAbstractButton::clicked, this, [guard] {
        if (guard)
            guard->switchTab(DesktopAiEmployeeController::skills);
    });
    column->addWidget(_skillsButton);

    MessageTabController *messages = c->messageTab();
    QPointer<MessageTabController> tab(messages);
    // Shared by the pinned and the regular list. The view is switched first, so the chat area is
    // already on screen when the selection changes; if the session view is current, switchTab does
    // nothing and only the selection is made.
    const auto onSessionTap = [guard, tab](const QString &id) {
        if (!guard || !tab)
            return;
        guard->switchTab(DesktopAiEmployeeController::messages);
        tab->selectSession(id);
    };
    SessionListView::Options pinned;
    pinned.title = kPinnedTitle;
    pinned.scope = SessionListScope::pinned;
    // This is only the starting state. A click on the header goes to the controller, whose refresh
    // brings the new value back through setCollapsed in rebuild().
    pinned.collapsed = c->isPinnedSessionSectionCollapsed;
    pinned.onToggleCollapsed = [guard] {
        if (guard)
            guard->togglePinnedSessionSection();
    };
    pinned.hideWhenEmpty = true;
    pinned.onSessionTap = onSessionTap;
    _pinned = new SessionListView(messages->sessionListController(), pinned, content);
    column->addWidget(_pinned);

    SessionListView::Options regular;
    regular.title = kSessionsTitle;
    regular.scope = SessionListScope::regular;
    regular.collapsed = c->isSessionSectionCollapsed;
    regular.onToggleCollapsed = [guard] {
        if (guard)
            guard->toggleSessionSection();
    };
    regular.showCreateButton = true;
    regular.onSessionTap = onSessionTap;
    // Both lists draw from one SessionListController and differ in their scope, so a selection or
    // a reload concerns the two together.
    _sessions = new SessionListView(messages->sessionListController(), regular, content);
    column->addWidget(_sessions);

    EmployeeListPanel::Options employees;
    employees.collapsed = c->isEmployeeSectionCollapsed;
    employees.onToggleCollapsed = [guard] {
        if (guard)
            guard->toggleEmployeeSection();
    };
    employees.onEmployeeSelected = [this](const QString &id) { selectEmployee(id); };
    _employees = new EmployeeListPanel(listController(), std::move(employees), content);
    column->addWidget(_employees);
    // Takes up the spare height, so the sections stay packed at the top when they are shorter than
    // the sidebar.
    column->addStretch(1);
    scroll->setWidget(content);
    // setWidget turns the palette fill on; the sidebar's own ground shows instead.
    content->setAutoFillBackground(false);
    outer->addWidget(scroll);
    // The session list starts with the page; the employee panel starts its own.
    messages->sessionListController()->onInit();
    return sider;
}

QWidget *DesktopAiEmployeePage::_buildChatSplit()
{
    MessageTabController *messages = controller()->messageTab();
    _chatArea = new QStackedWidget;
    auto *emptyHost = new AiTeamSurface(sidebarFill);
    auto *emptyColumn = new QVBoxLayout(emptyHost);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    _chatEmpty = new EmployeeEmptyState(QStringLiteral("chat_bubble_outline"), kChooseSession, {}, nullptr, emptyHost);
    emptyColumn->addWidget(_chatEmpty);
    // The empty state must stay at index 0: _syncChat goes back to that index when no session is
    // selected, and chat panes are added after it.
    _chatArea->addWidget(emptyHost);
    auto *detail = new DetailPanelView(messages->detailPanelController());
    // The detail panel is the primary pane although it sits on the right, so the split's size is
    // the panel's width. It starts at 0, closed, with 350 as its minimum once opened.
    auto *chatSplit = split(messages->chatSplit(), detail, _chatArea, 0, MessageTabController::kDetailPanelMinWidth,
                            kContentMinWidth, ui_kit::PrimaryPosition::right);
    chatSplit->setObjectName(QStringLiteral("ai_employee_chat_split"));
    return chatSplit;
}

QWidget *DesktopAiEmployeePage::_buildEmployeeInfo()
{
    _employeeArea = new QStackedWidget;
    _employeeEmpty = new EmployeeEmptyState(QStringLiteral("smart_toy"), kChooseEmployee);
    auto *host = new AiTeamSurface([](const DesktopLayoutTokens &t) { return t.neutralBackgroundColor(); });
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_employeeEmpty);
    // Index 0 again holds the empty state, which _syncEmployeeInfo returns to when no employee is
    // selected.
    _employeeArea->addWidget(host);
    return _employeeArea;
}

QWidget *DesktopAiEmployeePage::_buildSkillView()
{
    SkillTabController *skills = controller()->skillTab();
    _skillList = new SkillListPanel(skills);
    _skillView = new SkillTabView(skills);
    // The list starts at 320 wide with 260 as its minimum; the detail side has its own minimum.
    // The project view uses the same three numbers, so the two management views line up.
    auto *s = split(controller()->skillSplit(), _skillList, _skillView,
                    DesktopAiEmployeeController::kManagementListWidth,
                    DesktopAiEmployeeController::kManagementListMinWidth, kSkillDetailMinWidth);
    s->setObjectName(QStringLiteral("ai_employee_skill_management_split"));
    return s;
}

QWidget *DesktopAiEmployeePage::_buildProjectView()
{
    ProjectTabController *projects = controller()->projectTab();
    auto *s = split(controller()->projectSplit(), new ProjectListPanel(projects), new ProjectTabView(projects),
                    DesktopAiEmployeeController::kManagementListWidth,
                    DesktopAiEmployeeController::kManagementListMinWidth, kSkillDetailMinWidth);
    s->setObjectName(QStringLiteral("ai_employee_project_management_split"));
    return s;
}

// Switches the view first and selects second, so the info area is the visible one when the new
// selection arrives.
void DesktopAiEmployeePage::selectEmployee(const QString &employeeId)
{
    DesktopAiEmployeeController *c = controller();
    c->switchTab(DesktopAiEmployeeController::employee);
    c->employeeTab()->selectEmployee(employeeId);
}

void DesktopAiEmployeePage::_syncChat()
{
    MessageTabController *messages = controller()->messageTab();
    ChatViewController *chat = messages->chatViewController();
    // Comparing the pointers is not enough. When the shown chat is destroyed, _shownChat turns
    // null and equals a null selection, yet its pane is still there: "no chat" against "has pane"
    // then differs, and the code goes on to remove the pane.
    if (chat == _shownChat.data() && (chat != nullptr) == bool(_chatPane))
        return;
    if (_chatPane) {
        // The pane leaves the stack at once but is deleted from the event loop, as this may run
        // inside a signal that one of its own widgets started.
        _chatArea->removeWidget(_chatPane);
        _chatPane->deleteLater();
    }
    _shownChat = chat;
    if (!chat) {
        _chatArea->setCurrentIndex(0);
        return;
    }
    QPointer<MessageTabController> tab(messages);
    // Each action holds the message tab weakly, because the pane can outlive a selection until its
    // deferred delete runs. Tasks returned by the panel and clear actions are dropped and run on
    // by themselves.
    ChatStackActions actions;
    actions.clearSession = [tab] {
        if (tab)
            tab->clearCurrentSession();
    };
    actions.togglePanel = [tab] {
        if (tab)
            tab->togglePanel();
    };
    actions.openTodoPanel = [tab] {
        if (tab)
            tab->openTodoPanel();
    };
    actions.openSpecPanel = [tab] {
        if (tab)
            tab->openSpecPanel();
    };
    actions.openTodoDetail = [tab](const TodoSummaryItem &item) {
        if (tab)
            tab->openTodoDetail(item);
    };
    actions.openSpecDetail = [tab](const SpecSummaryItem &item) {
        if (tab)
            tab->openSpecDetail(item);
    };
    // The panel state is read whenever the stack asks, so no copy has to be kept in step; without
    // a message tab the answer is false.
    actions.isPanelOpen = [tab] { return tab && tab->detailPanelController()->isVisible; };
    // The stack starts the chat, and releases it when a new selection replaces it.
    _chatPane = new DesktopEmployeeChatStack(chat, std::move(actions));
    _chatArea->addWidget(_chatPane);
    _chatArea->setCurrentWidget(_chatPane);
}

void DesktopAiEmployeePage::_syncEmployeeInfo()
{
    EmployeeInfoController *info = controller()->employeeTab()->selectedInfoController();
    // rebuild() runs on many unrelated changes. Keeping the view while the controller is the same
    // spares the user a reset of whatever the view holds, such as its scroll position.
    if (info == _shownInfo.data())
        return;
    if (_info) {
        _employeeArea->removeWidget(_info);
        _info->deleteLater();
    }
    _shownInfo = info;
    if (!info) {
        _employeeArea->setCurrentIndex(0);
        return;
    }
    // Keyed by its controller: a new selection is a new view.
    _info = new EmployeeInfoView(info);
    _employeeArea->addWidget(_info);
    _employeeArea->setCurrentWidget(_info);
}

void DesktopAiEmployeePage::rebuild()
{
    // Child lists that answer from a cache notify while the page is still being built.
    if (!_built)
        return;
    DesktopAiEmployeeController *c = controller();
    const int tab = c->shownTab();
    // shownTab() keeps the index within the stack: a currentTab of 7 gives 3, the project view.
    _right->setCurrentIndex(tab);
    // The session and employee views have no switch button, so for tabs 0 and 1 both buttons are
    // unselected.
    _projectsButton->setSelected(tab == DesktopAiEmployeeController::projects);
    _skillsButton->setSelected(tab == DesktopAiEmployeeController::skills);
    _pinned->setCollapsed(c->isPinnedSessionSectionCollapsed);
    _sessions->setCollapsed(c->isSessionSectionCollapsed);
    _employees->setCollapsed(c->isEmployeeSectionCollapsed);
    // The panes are synchronised whichever tab is visible, so a chat chosen in the background is
    // ready when its view is shown.
    _syncChat();
    _syncEmployeeInfo();
    // A new trail or sidebar state needs a new title bar and frame; built a turn
    // later, as the toggle that asked may still be inside its click.
    if (_frame && !_framePending && (breadcrumbTrail() != _shownTrail || c->isLeftPanelCollapsed != _shownCollapsed)) {
        // Several rebuilds in one turn lead to a single new frame. _buildFrame reads the trail
        // when it runs, so after two quick tab changes the frame shows the last one, and it clears
        // the flag for the next change.
        _framePending = true;
        QPointer<DesktopAiEmployeePage> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->_framePending)
                self->_buildFrame();
        });
    }
}

// Serves both a new page and a repeated visit. With firstBuild set, the tab is left out here
// because registerPage stored it in the controller before the page was built.
void DesktopAiEmployeePage::applyRouteInputs(const RouteInputs &inputs, bool firstBuild)
{
    _routeInputs = inputs;
    DesktopAiEmployeeController *c = controller();
    const QVariant tab = inputs.inputs.value(QStringLiteral("tab"));
    if (!firstBuild) {
        // A visit without a "tab" argument gives an invalid QVariant and keeps the current view. A
        // value that is not a number converts to 0, the session view.
        if (tab.isValid())
            c->switchTab(tab.toInt());
        // The open chat takes itself over, as a rebuilt chat view would hand over.
        if (ChatViewController *chat = c->messageTab()->chatViewController())
            chat->onReplace(chat);
    }
    const QVariant skill = inputs.inputs.value(QStringLiteral("selectSkillId"));
    const QString session = inputs.inputs.value(QStringLiteral("sessionId")).toString();
    // After the first frame, and through the controller as it is then.
    QPointer<DesktopAiEmployeeController> guard(c);
    // Both arguments may be present. The skill is selected in its own tab without switching to it,
    // while restoring a session moves the page to the session view: "tab" 2 together with a
    // session id ends on tab 0.
    QTimer::singleShot(0, c, [guard, skill, session] {
        if (!guard)
            return;
        if (skill.isValid())
            guard->selectSkill(skill.toString());
        if (!session.trimmed().isEmpty())
            guard->restoreRouteState(session);
    });
}

void DesktopAiEmployeePage::registerPage()
{
    // The first callback builds a page for a new route entry; the second receives later arguments
    // for an existing one and ignores a widget of another type.
    PageRegistry::registerPage(
        QStringLiteral("DesktopAiEmployeePage"),
        [](const RouteState &, const RouteInputs &inputs, const RouteEntry &) -> QWidget * {
            auto *controller = new DesktopAiEmployeeController;
            const QVariant tab = inputs.inputs.value(QStringLiteral("tab"));
            // Written straight to the field, as there is no view to refresh yet. The page's first
            // build then picks the right view and breadcrumb, and no second frame is needed.
            if (tab.isValid())
                controller->currentTab = tab.toInt();
            auto *page = new DesktopAiEmployeePage(controller);
            page->applyRouteInputs(inputs, true);
            return page;
        },
        [](QWidget *page, const RouteState &, const RouteInputs &inputs, const RouteEntry &) {
        // The page on screen keeps its controller; the visit's arguments go to it.
        if (auto *team = qobject_cast<DesktopAiEmployeePage *>(page))
            team->applyRouteInputs(inputs, false);
        });
}

} // namespace tavrio
