/*
 * Chooses the filter object behind each drawer tab, forwards navigation, and keeps the figures
 * fresh. Changes reach the view by two paths: a filter object's own notification updates the view,
 * and a data change from the hub makes the matching filter object refresh its counts.
 */
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_controller.h"

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/data_change_hub.h"
#include "app/view/mobile/main/mobile_tab_filters.h"
#include "app/view/mobile/main/mobile_tabs.h"

#include <QTimer>

namespace tavrio {

MobileDrawerController::MobileDrawerController(MobileTabFilters *notes, MobileTabFilters *docs, QObject *parent)
    : MvcController(parent), _notes(notes), _docs(docs)
{
}

// The note tab yields the task controller while its task sub-tab is showing and that controller
// exists, otherwise the notes. Tabs with a menu yield null, so callers check the result.
MobileTabFilters *MobileDrawerController::filtersFor(int tabIndex) const
{
    if (tabIndex == MobileTabs::note && _notes)
        return _notes->showsTaskSubTab() && _notes->taskController() ? _notes->taskController() : _notes;
    if (tabIndex == MobileTabs::doc)
        return _docs;
    return nullptr;
}

bool MobileDrawerController::showsTasks(int tabIndex) const
{
    return tabIndex == MobileTabs::note && _notes && _notes->showsTaskSubTab();
}

void MobileDrawerController::navigate(QObject *, const QString &route, bool replace)
{
    // A zero timer defers the navigation until control returns to the event loop, after the tap
    // handler has finished. The route is copied because the caller's reference may be gone by
    // then, and the call is dropped if this controller is destroyed first.
    QTimer::singleShot(0, this, [route, replace] {
        if (replace)
            Routes::webRouter().goTo(route);
        else
            GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(route));
    });
}

void MobileDrawerController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Accepts null, so a missing filter object or notifier is skipped.
    auto follow = [this](MobileTabFilters *filters) {
        if (filters && filters->notifier())
            listen(filters->notifier(), &ui_kit::MvcController::changed, [this] { updateView(); });
    };
    follow(_notes);
    if (_notes)
        follow(_notes->taskController());
    follow(_docs);
    // A write anywhere (a page, another device) shows in the figures at once; a
    // soft delete arrives as an update, so every change counts.
    listen(&DataChangeHub::instance(), &DataChangeHub::dataChanged, [this](const DataKindChange &change) {
        switch (change.kind) {
        case ZoltbakDataType::note:
            if (_notes)
                _notes->refreshCounts();
            break;
        case ZoltbakDataType::docNode:
        case ZoltbakDataType::docNodeContent:
            if (_docs)
                _docs->refreshCounts();
            break;
        default: break;
        }
    });
}

void MobileDrawerController::onReplace(QWidget *, ui_kit::MvcController *) {}

} // namespace tavrio
