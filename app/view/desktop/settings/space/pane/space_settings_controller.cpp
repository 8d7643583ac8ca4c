/*
 * Drives the space settings pane: it holds the list of spaces and the current one, and carries out
 * switching, deleting, creating and importing. The longer work runs in coroutines; loadSpaces() is
 * the one that refills the state from the service and updates the view, so deletion and creation
 * await it at their end. The controller may be destroyed during a wait, so a QPointer to it is
 * checked before it is used again. The finished signals are sent after a failure as well.
 */
#include "app/view/desktop/settings/space/pane/space_settings_controller.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/space/space_engines.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/settings/space/dialogs/create_space_dialog.h"
#include "app/view/desktop/settings/space/pane/modal_routes.h"
#include "app/view/desktop/settings/space/pane/space_folder_removal.h"
#include "app/view/desktop/settings/space/pane/space_settings_texts.h"
#include "app/view/desktop/settings/space/pane/space_sync_trigger.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include <QPointer>

namespace tavrio {

namespace paneTexts = space_settings_texts;

SpaceSettingsController::SpaceSettingsController(QObject *owner) : SettingsPaneController(owner) {}

// Requires the current space to have a uuid: two spaces that both lack one would otherwise compare
// equal.
bool SpaceSettingsController::isCurrent(const SpaceConfig &space) const
{
    return _currentSpace && _currentSpace->uuid && _currentSpace->uuid == space.uuid;
}

bool SpaceSettingsController::hasSync(const SpaceConfig &space)
{
    return !space.serverType.value_or(QString()).isEmpty();
}

void SpaceSettingsController::onInit(QWidget *context, ui_kit::MvcViewBase *state)
{
    SettingsPaneController::onInit(context, state);
    loadSpaces();
}

void SpaceSettingsController::onReplace(QWidget *context, ui_kit::MvcController *old)
{
    SettingsPaneController::onReplace(context, old);
    if (auto *previous = qobject_cast<SpaceSettingsController *>(old)) {
        // The replacing controller takes over the loaded state, so its view has spaces to show
        // without another query.
        _spaces = previous->_spaces;
        _currentSpace = previous->_currentSpace;
    }
}

QCoro::Task<void> SpaceSettingsController::loadSpaces()
{
    QPointer<SpaceSettingsController> self(this);
    // Results are gathered in locals and stored together after the last wait, so the view does not
    // pair a new list with an old current space. If either query fails, both are emptied.
    QList<SpaceConfig> spaces;
    std::optional<SpaceConfig> current;
    try {
        // Looked up again after each wait, never held across one.
        const auto service = [&]() -> auto &
        {
            return SpaceConfigService::instance();
        };
        spaces = co_await service().queryAllConfigs();
        current = co_await service().getCurrentSpace();
    } catch (const std::exception &) {
        spaces.clear();
        current.reset();
    }
    if (!self)
        co_return;
    _spaces = spaces;
    _currentSpace = current;
    updateView();
}

QCoro::Task<void> SpaceSettingsController::switchSpace(QWidget *context, SpaceConfig space)
{
    QPointer<SpaceSettingsController> self(this);
    QPointer<QWidget> page(context);
    try {
        const QString uuid = space.uuid.value_or(QString());
        // The service's listener brings the new space's LAN client up.
        co_await SpaceConfigService::instance().updateCurrentSpace(uuid);
        // The cached task page shows the space that was current.
        CacheUtils::clearTaskCache();
        // Reached once the service has switched: a throw from the update goes straight to the
        // handler, with the windows still open.
        popModalRoutes(kRoutesClosedOnSwitch);
        GlobalRouteHistoryService::instance().push(page.data(), NavigationHelper::createPageItem(QStringLiteral("/")));
        triggerSync(space);
    } catch (const std::exception &) {
        // A switch that failed leaves everything as it was, without a message.
    }
    if (self)
        Q_EMIT self->switchFinished();
}

QCoro::Task<void> SpaceSettingsController::deleteSpace(SpaceConfig space)
{
    QPointer<SpaceSettingsController> self(this);
    // Taken now, since the controller and its context() may be gone by the time a message is due.
    QPointer<QWidget> toastContext = context();
    const QString uuid = space.uuid.value_or(QString());
    if (uuid.isEmpty()) {
        Toast::show(toastContext, paneTexts::kMissing);
        Q_EMIT deleteFinished();
        co_return;
    }
    try {
        // Looked up again after each wait, never held across one.
        const auto service = [&]() -> auto &
        {
            return SpaceConfigService::instance();
        };
        QStringList others;
        const QList<SpaceConfig> all = co_await service().queryAllConfigs();
        for (const SpaceConfig &other : all) {
            // A record without a uuid counts as another space too, because an empty optional
            // differs from any string.
            if (other.uuid != uuid)
                others << other.storagePath.value_or(QString());
        }
        // The folder is planned twice: now, so a refusal comes before any engine is stopped, and
        // again after stopping, for the removal itself. If another space lives in /d/x/y, deleting
        // the one at /d/x is refused here.
        const QString folder = space.storagePath.value_or(QString());
        // A refused folder keeps the space, engines and all.
        if (const SpaceFolderRemoval asked = SpaceFolderRemoval::plan(folder, others);
            asked.kind == SpaceFolderRemoval::Kind::refused)
            throw base::Error(asked.reason);
        // Its engines write into the folder on their own: they stop first,
        // and the folder is judged as they left it.
        co_await SpaceEngines::stop(uuid);
        co_await SpaceFolderRemoval::plan(folder, others).run();
        // The record goes last: if removing the files throws, the space stays listed and the
        // deletion can be tried again.
        co_await service().deleteConfig(uuid);
        Toast::show(toastContext, paneTexts::kDeleted);
        if (self)
            co_await self->loadSpaces();
    } catch (const std::exception &e) {
        Toast::show(toastContext, paneTexts::kDeleteFailed + base::errorMessage(e));
    }
    if (self)
        Q_EMIT self->deleteFinished();
}

void SpaceSettingsController::navigateToImport(QWidget *context, const SpaceConfig &space)
{
    // The page opens in the main window, which the settings window covers.
    popModalRoutes(1);
    NavigationHelper::navigateToDesktopImport(context, space.uuid.value_or(QString()));
}

QCoro::Task<void> SpaceSettingsController::showCreateSpaceDialog(QWidget *context)
{
    QPointer<SpaceSettingsController> self(this);
    const std::optional<bool> created = co_await CreateSpaceDialog::show(context);
    // An empty answer and false both skip the reload. self is tested first, as loadSpaces() runs
    // on this object.
    if (!self || created != true)
        co_return;
    co_await loadSpaces();
}

void SpaceSettingsController::triggerSync(const SpaceConfig &space)
{
    triggerSpaceSync(space);
}

} // namespace tavrio
