#include "app/view/mobile/main/mobile_main_page.h"

#include "app/service/version/app_version_service.h"
#include "app/view/mobile/main/mobile_bottom_nav.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/widgets/container/background_container.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

MobileMainPage::MobileMainPage(MobileMainController *controller, QWidget *parent) : MvcView(controller, {}, parent)
{
    setObjectName(QStringLiteral("mobileMainPage"));
    initialize();
}

QWidget *MobileMainPage::tabPage(int index) const
{
    return _tabs ? _tabs->widget(index) : nullptr;
}

void MobileMainPage::build()
{
    MobileMainController *c = controller();
    auto *frame = new QWidget;
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _tabs = new QStackedWidget;
    _tabs->setObjectName(QStringLiteral("mobileMainTabs"));
    for (int i = 0; i < 4; ++i) {
        ui_kit::MvcController *tab = c->tabController(i);
        _tabs->addWidget(MobileTabs::find(i).page(tab));
    }
    column->addWidget(_tabs, 1);
    _nav = new MobileBottomNav;
    connect(_nav, &MobileBottomNav::tapped, c, &MobileMainController::setIndex);
    column->addWidget(_nav);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new BackgroundContainer(frame));

    _drawer = new MobileDrawer(c->drawerController(), c->currentIndex());
    _edge = new MobileEdgeDrawer(this, _drawer);
    connect(_drawer, &MobileDrawer::closeRequested, _edge, &MobileEdgeDrawer::close);
    connect(c, &MobileMainController::drawerRequested, _edge, &MobileEdgeDrawer::open);
    rebuild();
}

void MobileMainPage::rebuild()
{
    MobileMainController *c = controller();
    _tabs->setCurrentIndex(c->currentIndex());
    _nav->setCurrentIndex(c->currentIndex());
    _nav->setUpdateFlag(AppVersionService::instance().hasUpdate());
    _drawer->setTabIndex(c->currentIndex());
}

} // namespace tavrio
