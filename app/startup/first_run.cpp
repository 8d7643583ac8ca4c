#include "app/startup/first_run.h"
#include "app/startup/last_module.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/sync/space_receivers.h"
#include "app/service/sync/space_sync_start.h"
#include "app/service/sync/sync_state_notifier.h"
#include "app/service/sync/zolt_sync_utils.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/upgrade/upgrade_chain.h"
#include "app/service/user/cloud_config_store.h"
#include "app/service/version/app_version_service.h"
#include "app/startup/update_dialog_scheduler.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_path_util.h"
#include "app/widgets/debug/screenshot/mockups/register_mockups.h"
#include "app/widgets/debug/screenshot_startup.h"
#include "cloud_client/src/user_service.h"
#include "ui_kit/utils/platform.h"

#include <QPointer>

#include <cstdio>

namespace tavrio {

namespace {

// Queued without waiting: the run goes on in the space's sync queue.
QCoro::Task<void> startFullSync()
{
    ZoltSyncUtils::syncFull();
    co_return;
}

} // namespace

QCoro::Task<void> firstRun(QWidget *given)
{
    // The app may be asked to end while start-up waits: the window is gone then.
    const QPointer<QWidget> context(given);
    try {
        const QString folder = co_await ZoltPathUtil::getConfigStoreDir();
        co_await ConfigServiceImpl::instance().init(folder);
    } catch (const std::exception &e) {
        // Readers of the store fall back to their defaults.
        std::fprintf(stderr, "[Startup] configuration store: %s\n", e.what());
    }
    try {
        co_await ThemeServiceImpl::instance().init();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "[Startup] theme service: %s\n", e.what());
    }
    if (!context)
        co_return;
    cloud_client::UserServiceImpl::instance().setConfigStore(&CloudConfigStore::instance());
    // A test deployment of the cloud server stands in for the official one.
    if (const QString server = qEnvironmentVariable("TAVRIO_OFFICIAL_SERVER_URL"); !server.isEmpty())
        cloud_client::UserServiceImpl::instance().setOfficialServerUrl(server);
    SpaceReceivers::install();
    SyncStateNotifier::connectBridge();
    // The page history starts at the layout's first page, on the desktop the module shown last.
    const bool mobile = ui_kit::platformIsMobile();
    GlobalRouteHistoryService::instance().initializeWithRoute(mobile ? QStringLiteral("/mobile")
                                                                     : LastModule::startRoute());
    if (!mobile)
        LastModule::track();

    QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (spaceId.isEmpty())
        spaceId = co_await SpaceUtil::createDefaultSpace();
    if (!context)
        co_return;

    // The LAN host and client read their settings from the store and the current
    // space, both open only from here on; not waited for.
    LanAutoStarter::instance().autoStartIfNeeded();

    // Runs on after the first frame; what follows the upgrade never sees old data.
    runUpgradeChain(spaceId, startFullSync);
    // A space joined in an earlier run whose sync a quit cut short goes on,
    // after the current space's upgrades (they hold the upgrade lock first).
    content::startDetached(resumeWaitingQueues(spaceId), QStringLiteral("同步触发失败: "));

    // The listener is in place before the check can notify.
    auto &versions = AppVersionService::instance();
    new UpdateDialogScheduler(context, versions);
    versions.checkUpdateOnStartup();

    // Screenshot automation: the mock-ups by name, the capture service's
    // navigator, then the delayed run.
    registerAllMockups();
    startScreenshotAutomation(context);

    // After the screenshot registry is filled; not waited for.
    startMcpServerInBackground();
}

} // namespace tavrio
