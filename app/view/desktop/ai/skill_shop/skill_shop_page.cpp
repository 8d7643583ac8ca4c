#include "app/view/desktop/ai/skill_shop/skill_shop_page.h"

#include "app/route/page_registry.h"
#include "app/service/nav/navigation_helper.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_body.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"
#include "app/view/desktop/doc/doc_title_bar_actions.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/nav/breadcrumb_navigation_button.h"
#include "app/widgets/nav/window_drag_to_move_area.h"
#include "app/widgets/nav/zolt_app_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tavrio {

namespace {

QLabel *shopCrumbText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesktopLayoutTokens::current().font(13, QFont::Medium));
    return label;
}

} // namespace

SkillShopPage::SkillShopPage(SkillShopController *controller, QWidget *parent) : QWidget(parent)
{
    setAccessibleName(kTitle);
    auto *breadcrumb = new QWidget(this);
    auto *row = new QHBoxLayout(breadcrumb);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *team = new BreadcrumbNavigationButton(
        kTeamCrumb, [this] { NavigationHelper::navigateToAiEmployee(this); }, breadcrumb);
    _teamCrumb = team;
    row->addWidget(team);
    row->addWidget(shopCrumbText(QStringLiteral(" / "), breadcrumb));
    // The current crumb moves the window like the rest of the bar.
    auto *drag = new WindowDragToMoveArea(breadcrumb);
    auto *dragRow = new QHBoxLayout(drag);
    dragRow->setContentsMargins(0, 0, 0, 0);
    dragRow->addWidget(shopCrumbText(kTitle, drag));
    row->addWidget(drag);

    ZoltAppBar::Options bar;
    bar.breadcrumb = breadcrumb;
    bar.actions = DocTitleBarActions::make(this, 8).widgets();
    _body = new SkillShopBody(controller);
    DesktopPageWrapper::Options frame;
    frame.appBar = new ZoltAppBar(bar);
    frame.body = _body;
    frame.breadcrumbTrail = QStringList{kTeamCrumb, kTitle};
    // The desktop bar keeps breadcrumbs for the account pages; elsewhere the
    // status bar shows the trail and this one stays unused.
    if (breadcrumb->parentWidget() == this)
        breadcrumb->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _frame = new DesktopPageWrapper(frame, this);
    layout->addWidget(_frame);
}

void SkillShopPage::registerPage()
{
    PageRegistry::registerPage(
        QStringLiteral("SkillShopPage"),
        [](const RouteState &, const RouteInputs &, const RouteEntry &) -> QWidget * {
            return new SkillShopPage(new SkillShopController);
        },
        [](QWidget *page, const RouteState &, const RouteInputs &, const RouteEntry &) {
        // A rebuilt route brings a new controller, which carries on the old one's state.
        if (auto *shop = qobject_cast<SkillShopPage *>(page))
            shop->body()->replaceController(new SkillShopController);
        });
}

} // namespace tavrio
