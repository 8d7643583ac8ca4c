#include "app/route/app_router.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/device_client_adapter.h"
#include "app/service/ai/tool_navigation.h"
#include "app/service/log/log_util.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/version/app_version_service.h"
#include "app/startup/exit_drill.h"
#include "app/startup/first_run.h"
#include "app/startup/orderly_exit.h"
#include "app/startup/single_instance.h"
#include "app/startup/window_options.h"
#include "app/theme/theme_installer.h"
#include "app/theme/theme_transition.h"
#include "app/view/desktop/doc/doc_workspace_pages.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/widgets/ai/editor_markdown_converter.h"
#include "app/widgets/ai/selectors/chat_selector_installer.h"
#include "app/widgets/app/app_locales.h"
#include "app/widgets/app/app_widget.h"
#include "app/widgets/app/chat_toast_notifier.h"
#include "app/widgets/app/compositor_probe.h"
#include "app/widgets/app/global_ticker_provider.h"
#include "app/widgets/debug/screenshot/screenshot_mcp_provider.h"
#include "app/widgets/debug/screenshot_startup.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/status_bar/sync_service_task_queue.h"
#include "base/app_paths.h"
#include "base/platform/freed_memory.h"
#include "base/platform/termination_signals.h"
#include "ui_kit/popup/press_through_qt_popups.h"
#include "ui_kit/utils/platform.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char *argv[])
{
    base::returnLargeBlocksOnFree();
    // The chat's audio and video cards play through Qt's FFmpeg media backend.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrio"));
    QCoreApplication::setOrganizationName(QStringLiteral("tavrio"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(tavrio::AppVersionService::kCurrentVersion));
    // One process per data root: a second start brings the first window forward and ends.
    tavrio::SingleInstance instance(base::dataRoot());
    if (instance.claim() == tavrio::SingleInstance::Role::secondary)
        return 0;
    // Whether this run captures screenshots is settled before anything else starts.
    tavrio::prepareScreenshotAutomation();
    // The MCP server's screenshot tools capture through the widget registry.
    tavrio::ScreenshotMcpProvider::install();
    base::quitOnTerminationSignals();
    tavrio::installTheme(app);
    // Later theme changes animate; the first one above landed at once.
    tavrio::ThemeTransition::instance().setEnabled(true);
    tavrio::installTranslations(app);
    // A press that closes one of Qt's own popups still reaches what lies below it.
    ui_kit::PressThroughQtPopups pressThrough;

    try {
        tavrio::LogUtil::instance().open();
    } catch (const std::exception &e) {
        // Logging never stops start-up: the console still gets every line.
        std::fprintf(stderr, "[Startup] log file: %s\n", e.what());
    }
    tavrio::LogUtil::log(QStringLiteral("window ensureInitialized"));

    tavrio::SyncServiceTaskQueue::install();
    tavrio::SettingsView::install();
    // The chat's function tools: Markdown through the editor, routes from the current page.
    tavrio::EditorMarkdownConverter::install();
    tavrio::FileDialogService::installIntoEditor();
    tavrio::ToolNavigation::setContextProvider([] { return static_cast<QObject *>(tavrio::Routes::currentContext()); });
    tavrio::ChatFunctions::install();
    // The AI pages reach each space's agents through its device client, and so do
    // the chat contexts of sessions.
    tavrio::DeviceClientAdapter::install();
    tavrio::installChatSelectors();
    tavrio::ChatToastNotifier::install();
    // The LAN host and the current space's device client come up once first run has
    // opened the store and the current space; a space switch brings up that space's client.
    tavrio::LanAutoStarter::instance().setClientSource(
        [](const QString &spaceId) -> tavrio::LanDeviceClient & { return tavrio::DeviceLanClient::forSpace(spaceId); });
    // The document pages' caches belong to the space that was current.
    tavrio::SpaceConfigService::instance().setCurrentSpaceListener([](const QString &spaceId) {
        tavrio::clearDocWorkspaceCaches();
        tavrio::LanAutoStarter::instance().switchSpace(spaceId);
    });
    const bool mobile = ui_kit::platformIsMobile();
    // The phone frame is a plain framed window: no rounded, translucent chrome.
    const bool composited = !mobile && tavrio::windowSystemComposites();
    auto *root = new tavrio::AppWidget(&tavrio::firstRun);
    root->setRouter(&tavrio::Routes::webRouter(), composited);
    root->setFramed(mobile);
    // Long-lived animations of any page come from the provider above the root view.
    auto window = std::make_unique<tavrio::GlobalTickerProvider>(root);
    tavrio::GlobalTickerProvider *shown = window.get();
    tavrio::WindowOptions options = tavrio::WindowOptions::forPlatform(mobile);
    options.translucent = composited;
    tavrio::prepareWindow(shown, options);
    QTimer::singleShot(0, shown, [shown] { tavrio::showWindow(shown); });
    QObject::connect(&instance, &tavrio::SingleInstance::activationRequested, shown,
                     [shown] { tavrio::bringWindowForward(shown); });
    tavrio::ExitDrill::startIfAsked(shown);
    // A long note's copies, once stored, leave the allocator holding what they
    // were freed from: it goes back to the system instead of staying with the app.
    QTimer freedMemory;
    QObject::connect(&freedMemory, &QTimer::timeout, [] { base::releaseFreedMemory(qint64(64) << 20); });
    freedMemory.start(std::chrono::seconds(20));

    const int code = app.exec();
    // Pages finish, pending writes drain, then every service goes, all while
    // the application object still stands.
    return tavrio::OrderlyExit::finish(std::move(window), code);
}
