/*
 * Builds the message tab: a top bar with two sub-tab buttons above a pager that holds the session
 * list and the employee list, plus a floating button whose action depends on the pager's page. A
 * click on a sub-tab animates the pager and records the choice in the controller, and the pager's
 * position in turn drives how the two buttons look. Apart from search, navigation goes through
 * push(), which records the target in the route history. The embedded employee list is found by
 * name, and its controller is shared with this tab's controller and the creation page.
 */
#include "app/view/mobile/ai/message_tab/mobile_ai_message_page.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/route/route_table.h"
#include "app/service/content/content_support.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_button.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_fab.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_pager.h"
#include "app/view/mobile/ai/message_tab/mobile_message_tab_texts.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_controller.h"
#include "app/view/mobile/ai/session_list/mobile_session_list_page.h"
#include "app/view/mobile/main/mobile_main_controller.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tavrio {

namespace T = mobile_message_tab_texts;

namespace {
constexpr int kFabMargin = 16;
} // namespace

MobileAiMessagePage::MobileAiMessagePage(MobileAiMessageController *controller, QWidget *parent)
    : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileAiMessagePage"));
    // Called from this constructor because a virtual call made in a base constructor would not
    // reach this class's build().
    initialize();
}

void MobileAiMessagePage::build()
{
    MobileAiMessageController *c = controller();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _drawerButton = new MobileIconButton(QStringLiteral("menu"), T::kDrawer);
    connect(_drawerButton, &QAbstractButton::clicked, this, [this] {
        // Outside the main screen there is no drawer to open.
        if (auto *main = ui_kit::findController<MobileMainController>(this))
            main->openDrawer();
    });
    auto *titles = new QWidget;
    auto *titleRow = new QHBoxLayout(titles);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(4);
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the messages and 1 the employees, the same numbering as the pager's pages and
        // the controller's currentTab().
        _tabButtons[i] = new MobileMessageTabButton(i == 0 ? T::kMessages : T::kEmployees);
        connect(_tabButtons[i], &QAbstractButton::clicked, this, [this, i] {
            // The pager is created further down; the lambda reads the member only when clicked, so
            // the order does no harm.
            _pager->animateTo(i);
            controller()->switchTab(i);
        });
        titleRow->addWidget(_tabButtons[i]);
    }
    // The search page knows no "消息" kind, so neither sub-tab names one.
    _search = new MobileIconButton(QStringLiteral("search"), T::kSearch);
    connect(_search, &QAbstractButton::clicked, this, [this] { NavigationHelper::navigateToSearch(this); });
    _settings = new MobileIconButton(QStringLiteral("more_vert"), T::kMenu);
    _settings->setToolTip(T::kMenu);
    connect(_settings, &QAbstractButton::clicked, this, &MobileAiMessagePage::openSettingsSheet);
    auto *bar = new MobileTopBar({QString(), QString(), 16, {}, {_search, _settings}, _drawerButton});
    if (auto *h = qobject_cast<QHBoxLayout *>(bar->layout()))
        h->insertWidget(1, titles);
    column->addWidget(bar);
    // Focus order can only be set between widgets of one window, so this waits until the bar is in
    // the page's layout. Each pair starts where the last one ended, which makes a single chain
    // from the drawer button to the settings.
    QWidget::setTabOrder(_drawerButton, _tabButtons[0]);
    QWidget::setTabOrder(_tabButtons[0], _tabButtons[1]);
    QWidget::setTabOrder(_tabButtons[1], _search);
    QWidget::setTabOrder(_search, _settings);

    _sessionList = new MobileSessionListPage(c->sessionListController(), [this](const QString &sessionId) {
        push(MobileAiMessageController::kChatRoute + sessionId);
    });
    _sessionList->setFocusAnchor(_settings);
    _employeePage = buildEmployeePage();
    // Possible only now, since the employee page brings its own controller; with the placeholder
    // this stores null.
    c->setEmployeeListController(embeddedEmployeeController());
    _pager = new MobileMessageTabPager(_sessionList, _employeePage, c->currentTab());
    connect(_pager, &MobileMessageTabPager::positionChanged, this, &MobileAiMessagePage::followPosition);
    column->addWidget(_pager, 1);
    // The signal was connected after the pager was built, so the buttons get their opening state
    // here.
    followPosition(_pager->position());

    // The button floats over the pager outside the column layout, which is why placeFab() has to
    // position it by hand.
    _fab = new MobileMessageTabFab(this);
    connect(_fab, &QAbstractButton::clicked, this, [this] { onFabPressed(_pager->currentIndex()); });
    const auto nameFab = [this](int index) {
        const QString name = index == 1 ? T::kCreateEmployee : T::kStartChat;
        _fab->setAccessibleName(name);
        _fab->setToolTip(name);
    };
    nameFab(_pager->currentIndex());
    connect(_pager, &MobileMessageTabPager::currentChanged, this, nameFab);
    placeFab();
}

QWidget *MobileAiMessagePage::buildEmployeePage()
{
    // The employee list comes from its own module; it is looked up by name so
    // the tab works, with a notice, while that page is not there.
    if (const PageRegistry::Builder builder = PageRegistry::find(kEmployeeListPage)) {
        const QString location = MobileAiMessageController::kEmployeeListRoute;
        const std::optional<RouteMatch> match = RouteTable::match(location);
        RouteInputs inputs;
        inputs.inputs.insert(QStringLiteral("embedded"), true);
        RouteEntry entry = match ? *match->entry : RouteEntry{RoutePattern(location), kEmployeeListPage, {}, {}, {}};
        // A builder may return null, and the placeholder then serves as it does when no builder is
        // registered.
        if (QWidget *page = builder(RouteState::fromLocation(location), inputs, entry))
            return page;
    }
    auto *placeholder = new QWidget;
    placeholder->setObjectName(QStringLiteral("mobileEmployeeListPlaceholder"));
    auto *v = new QVBoxLayout(placeholder);
    auto *text = new MobileText(T::kEmployeesUnavailable, MobileKitStyle::font(14), &MobileKitStyle::onSurfaceVariant);
    text->setAlignment(Qt::AlignHCenter);
    v->addStretch(1);
    v->addWidget(text);
    v->addStretch(1);
    return placeholder;
}

ui_kit::MvcController *MobileAiMessagePage::embeddedEmployeeController() const
{
    if (!_employeePage)
        return nullptr;
    // The page may be the view itself or a wrapper around it, so the children are searched second.
    // The placeholder holds no view and gives null.
    auto *view = qobject_cast<ui_kit::MvcViewBase *>(_employeePage);
    if (!view)
        view = _employeePage->findChild<ui_kit::MvcViewBase *>();
    return view ? view->controllerBase() : nullptr;
}

void MobileAiMessagePage::followPosition(double position)
{
    // Closeness falls linearly with distance: at position 0.25 the first button gets 0.75 and the
    // second 0.25.
    for (int i = 0; i < 2; ++i)
        _tabButtons[i]->setCloseness(1.0 - qAbs(position - i));
}

void MobileAiMessagePage::onFabPressed(int index)
{
    // On the messages page, starting a chat means opening the employee list as a page of its own.
    if (index == 0) {
        push(MobileAiMessageController::kEmployeeListRoute);
        return;
    }
    // The creation page works on the tab's own list when it is handed its controller.
    ui_kit::MvcController *employees = embeddedEmployeeController();
    // Wrapped as a plain QObject pointer, which does not keep the controller alive. Without a
    // controller the variant is invalid, and push() leaves out its second visit.
    push(MobileAiMessageController::kCreateEmployeeRoute,
         employees ? QVariant::fromValue<QObject *>(employees) : QVariant());
}

void MobileAiMessagePage::openSettingsSheet()
{
    // The sheet runs detached and its items may be chosen after this page is gone; the guarded
    // pointer then turns them into no-ops.
    QPointer<MobileAiMessagePage> self(this);
    // Keeps only the pointer to the route, so it must be given string literals, which live as long
    // as the program.
    const auto go = [self](const char *route) {
        return [self, route] {
            if (self)
                self->push(QString::fromLatin1(route));
        };
    };
    QList<MobileActionSheetItem> items{
        {QStringLiteral("language"), T::kLan, T::kLanHint, go("/mobile/lan")},
        {QStringLiteral("devices"), T::kDevices, T::kDevicesHint, go("/mobile/devices")},
        {QStringLiteral("workspaces"), T::kProjects, T::kProjectsHint, go("/mobile/project/list")},
        {QStringLiteral("extension"), T::kSkills, T::kSkillsHint, go("/mobile/ai/skill/list")},
    };
    content::startDetached(showMobileActionSheet(this, items, T::kSettingsTitle), QStringLiteral("打开消息设置失败"));
}

void MobileAiMessagePage::push(const QString &location, const QVariant &extra)
{
    // Has to come first, because the check below compares the router's path with the target. If
    // the push ended on another route, the extra is not sent there.
    GlobalRouteHistoryService::instance().push(this, NavigationHelper::createPageItem(location));
    // The page history carries parameter maps only: a value for the page
    // itself reaches it by visiting the entry just recorded once more.
    if (extra.isValid() && Routes::webRouter().currentState().path == location)
        Routes::webRouter().goTo(location, extra);
}

void MobileAiMessagePage::placeFab()
{
    // A resize may arrive before build() has made the button.
    if (!_fab)
        return;
    // Measured from the lower right corner: on a page 360 wide the button's right edge lands at
    // 344.
    _fab->move(width() - kFabMargin - MobileMessageTabFab::kSize, height() - kFabMargin - MobileMessageTabFab::kSize);
    // Keeps the button above its sibling widgets, the pager among them, so that it stays visible
    // and clickable.
    _fab->raise();
}

void MobileAiMessagePage::resizeEvent(QResizeEvent *event)
{
    MvcView::resizeEvent(event);
    placeFab();
}

} // namespace tavrio
