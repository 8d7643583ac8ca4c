#include "app/widgets/nav/zolt_app_bar.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/desk_appbar.h"
#include "app/widgets/nav/global_nav_buttons.h"
#include "app/widgets/nav/module_tab_button.h"
#include "app/widgets/nav/titlebar_nav_icon.h"
#include "app/widgets/nav/user_avatar_button.h"
#include "app/widgets/nav/window_drag_to_move_area.h"
#include "cloud_client/src/user_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kGap = 10;

// The bar's own spacing replaces width-only spacers among the page actions.
bool isPlainSpacer(const QWidget *w)
{
    return w->metaObject() == &QWidget::staticMetaObject && w->children().isEmpty()
           && w->minimumWidth() == w->maximumWidth() && w->minimumWidth() > 0 && w->minimumHeight() == 0
           && w->maximumHeight() == QWIDGETSIZE_MAX;
}

QWidget *gap(int width)
{
    auto *w = new QWidget;
    w->setFixedSize(width, DesktopLayoutTokens::Space::hairline);
    return w;
}

struct ModuleTab
{
    const char *label;
    const char *prefix;
    void (*open)(QObject *);
};

const ModuleTab kModules[] = {
    {"笔记", "/note", [](QObject *c) { NavigationHelper::navigateToNote(c); }},
    {"文档", "/doc", [](QObject *c) { NavigationHelper::navigateToDoc(c); }},
    {"AI 团队", "/ai", [](QObject *c) { NavigationHelper::navigateToAiEmployee(c); }},
};

} // namespace

bool ZoltAppBar::isAuthPath(const QString &path)
{
    static const QStringList paths{QStringLiteral("/login"), QStringLiteral("/sign"), QStringLiteral("/resetPassword"),
                                   QStringLiteral("/forgotPassword"), QStringLiteral("/verify")};
    return paths.contains(path);
}

QWidget *ZoltAppBar::spacer(int width)
{
    auto *w = new QWidget;
    w->setMinimumWidth(width);
    w->setMaximumWidth(width);
    return w;
}

ZoltAppBar::ZoltAppBar(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    _path = _options.path.value_or(Routes::currentPath());
    _authPage = isAuthPath(_path);
    const auto &tokens = DesktopLayoutTokens::current();
    std::vector<QWidget *> items;

    if (_options.showSidebarButton && !_authPage) {
        const bool expanded = _options.isSidebarExpanded;
        const auto type = expanded ? TitlebarNavIconType::sidebarExpanded : TitlebarNavIconType::sidebarCollapsed;
        _sidebar = new ChromeIconButton(
            [type](QPainter &p, const QRectF &box, const QColor &c) { paintTitlebarNavIcon(p, box, type, c); }, 18,
            tokens.titlebarIconButtonStyle());
        const QString word = expanded ? QStringLiteral("true") : QStringLiteral("false");
        _sidebar->setObjectName(QStringLiteral("sidebar-button-") + word);
        _sidebar->setProperty("iconKey", QString(QStringLiteral("sidebar-icon-") + word));
        _sidebar->setToolTip(_options.sidebarTooltip.value_or(expanded ? kCollapseTip : kExpandTip));
        connect(_sidebar, &QAbstractButton::clicked, this, &ZoltAppBar::onSidebar);
        items.push_back(_sidebar);
        items.push_back(gap(4));
    }
    if (_options.showNavButtons && !_authPage) {
        _nav = new GlobalNavButtons(GlobalRouteHistoryService::instance());
        items.push_back(_nav);
    }
    if (!_authPage)
        buildModuleTabs(items);
    if (_options.backRoute || _options.popOnBack) {
        _back = new ChromeIconButton(QStringLiteral("arrow_back"), 17, tokens.titlebarIconButtonStyle());
        connect(_back, &QAbstractButton::clicked, this, &ZoltAppBar::onBack);
        items.push_back(_back);
        items.push_back(gap(8));
    }
    if (_authPage) {
        if (_options.title && !_options.breadcrumb) {
            auto *label = new QLabel(*_options.title);
            QFont font(QStringLiteral("OppoSans"));
            font.setPixelSize(14);
            font.setWeight(QFont::Medium);
            label->setFont(font);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, tokens.neutralMutedColor());
            label->setPalette(pal);
            _titleLabel = label;
            items.push_back(label);
        }
        if (_options.breadcrumb)
            items.push_back(_options.breadcrumb);
    }
    items.push_back(new WindowDragToMoveArea);

    if (!_authPage) {
        _avatar = new UserAvatarButton;
        connect(_avatar, &QAbstractButton::clicked, this,
                [this] { ViewOpeners::open(ViewOpeners::View::userPopup, _avatar); });
        _trailing.push_back(_avatar);
    }
    for (QWidget *action : _options.actions) {
        if (isPlainSpacer(action)) {
            action->deleteLater();
            continue;
        }
        _trailing.push_back(action);
    }
    for (size_t i = 0; i < _trailing.size(); ++i) {
        if (i > 0)
            items.push_back(gap(kGap));
        items.push_back(_trailing[i]);
    }
    if (!_trailing.empty())
        items.push_back(gap(kGap));

    _strip = new DeskAppbar(items, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 1);
    column->setSpacing(0);
    column->addWidget(_strip);
    setFixedHeight(DeskAppbar::kHeight + DesktopLayoutTokens::Space::hairline);
    refreshBackButton();

    QPointer<ZoltAppBar> self(this);
    _userListener = cloud_client::UserServiceImpl::instance().addListener([self] {
        if (self)
            self->replaceAvatar();
    });
}

ZoltAppBar::~ZoltAppBar()
{
    cloud_client::UserServiceImpl::instance().removeListener(_userListener);
}

void ZoltAppBar::buildModuleTabs(std::vector<QWidget *> &items)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 1, 0, 1);
    row->setSpacing(2);
    box->setFixedHeight(DesktopLayoutTokens::Control::row);
    for (const ModuleTab &tab : kModules) {
        const bool active = _path.startsWith(QLatin1String(tab.prefix));
        auto *button = new ModuleTabButton(QString::fromUtf8(tab.label), active, box);
        if (!active) {
            auto open = tab.open;
            connect(button, &QAbstractButton::clicked, this, [this, open] { open(this); });
        }
        _tabs.push_back(button);
        row->addWidget(button);
    }
    items.push_back(box);
    items.push_back(gap(8));
}

void ZoltAppBar::replaceAvatar()
{
    if (!_avatar)
        return;
    auto *fresh = new UserAvatarButton;
    connect(fresh, &QAbstractButton::clicked, this,
            [this] { ViewOpeners::open(ViewOpeners::View::userPopup, _avatar); });
    if (auto *layout = _avatar->parentWidget() ? _avatar->parentWidget()->layout() : nullptr) {
        layout->replaceWidget(_avatar, fresh);
        fresh->setParent(_avatar->parentWidget());
    }
    std::replace(_trailing.begin(), _trailing.end(), static_cast<QWidget *>(_avatar), static_cast<QWidget *>(fresh));
    _avatar->deleteLater();
    _avatar = fresh;
    fresh->show();
}

void ZoltAppBar::refreshBackButton()
{
    if (!_back)
        return;
    auto *frame = DesktopPageWrapper::of(this);
    const bool pinned = frame && frame->isPinnedViewShown();
    _back->setGlyph(pinned ? QStringLiteral("close") : QStringLiteral("arrow_back"));
    _back->setToolTip(pinned ? kClosePinnedTip : kBackTip);
}

void ZoltAppBar::onBack()
{
    auto *frame = DesktopPageWrapper::of(this);
    if (frame && frame->isPinnedViewShown()) {
        frame->hidePinnedView();
        return;
    }
    if (_options.popOnBack)
        Routes::webRouter().pop();
    else if (_options.backRoute)
        Routes::webRouter().goTo(*_options.backRoute);
}

void ZoltAppBar::onSidebar()
{
    if (_options.onSidebarToggle) {
        _options.onSidebarToggle();
        return;
    }
    if (auto *frame = DesktopPageWrapper::of(this))
        frame->openDrawer();
}

void ZoltAppBar::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.fillRect(rect(), tokens.neutralBackgroundColor());
    p.fillRect(QRect(0, height() - 1, width(), 1), tokens.neutralLineColor(0.1));
}

} // namespace tavrio
