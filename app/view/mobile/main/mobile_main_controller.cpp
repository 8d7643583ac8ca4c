#include "app/view/mobile/main/mobile_main_controller.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/version/app_version_service.h"
#include "app/view/mobile/main/mobile_tab_filters.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_controller.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tavrio {

MobileMainController::MobileMainController(bool openImport, QObject *parent)
    : MvcController(parent), _openImport(openImport)
{
}

MobileMainController::~MobileMainController() = default;

void MobileMainController::setIndex(int index)
{
    if (index < 0 || index > 3)
        return;
    if (index != _currentIndex) {
        _currentIndex = index;
        updateView();
        return;
    }
    if (index == MobileTabs::note || index == MobileTabs::doc) {
        if (MobileTabFilters *filters = filtersOf(tabController(index)))
            filters->jumpToTop();
    }
}

ui_kit::MvcController *MobileMainController::tabController(int index)
{
    if (index < 0 || index > 3)
        return nullptr;
    if (!_tabs[index]) {
        _tabs[index] = MobileTabs::find(index).controller();
        if (!_tabs[index]->parent())
            _tabs[index]->setParent(this);
    }
    return _tabs[index];
}

ui_kit::MvcController *MobileMainController::noteController()
{
    return tabController(MobileTabs::note);
}

ui_kit::MvcController *MobileMainController::docController()
{
    return tabController(MobileTabs::doc);
}

ui_kit::MvcController *MobileMainController::messageController()
{
    return tabController(MobileTabs::message);
}

ui_kit::MvcController *MobileMainController::userController()
{
    return tabController(MobileTabs::user);
}

MobileDrawerController *MobileMainController::drawerController()
{
    if (!_drawer)
        _drawer = new MobileDrawerController(filtersOf(noteController()), filtersOf(docController()), this);
    return _drawer;
}

MobileTabFilters *MobileMainController::filtersOf(ui_kit::MvcController *controller)
{
    return dynamic_cast<MobileTabFilters *>(controller);
}

void MobileMainController::openDrawer()
{
    Q_EMIT drawerRequested();
}

void MobileMainController::onInit(QWidget *context, ui_kit::MvcViewBase *)
{
    // The "我的" badge follows the update check while the main screen lives.
    listen(&AppVersionService::instance(), &AppVersionService::hasUpdateChanged, [this] { updateView(); });
    if (_openImport)
        scheduleImport(context);
}

void MobileMainController::onReplace(QWidget *, ui_kit::MvcController *)
{
    // One controller lives as long as its page; nothing is handed over.
}

void MobileMainController::requestImport()
{
    _openImport = true;
    scheduleImport(nullptr);
}

void MobileMainController::scheduleImport(QWidget *)
{
    // After the first frame, on top of the main screen; once per request.
    QPointer<MobileMainController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->_openImport)
            return;
        self->_openImport = false;
        GlobalRouteHistoryService::instance().push(self, NavigationHelper::createPageItem(kImportRoute));
    });
}

} // namespace tavrio
