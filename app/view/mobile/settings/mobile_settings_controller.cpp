/*
 * Keeps the values behind the mobile settings page and carries out its actions. loadSettings()
 * copies the stored configuration and theme into public fields; each update method then changes
 * its field, writes it to the configuration and calls updateView(). The theme sheet and the log
 * viewer are reached through process-wide openers that other code installs, with a fallback for
 * each while none is set. The update check is a coroutine that allows for the controller or the
 * page vanishing while it waits.
 */
#include "app/view/mobile/settings/mobile_settings_controller.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/sync/sync_service_impl.h"
#include "app/service/theme/mobile_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/view/desktop/settings/general/general_settings_controller.h"
#include "app/view/desktop/settings/sync/sync_settings_controller.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/update_dialog.h"

#include <QPointer>

#include <cmath>

namespace tavrio {

namespace {
// A function-local static is constructed on first use, so an opener can be installed during static
// initialisation of another source file without depending on the order. All controllers share it.
MobileSettingsController::SheetOpener &sheetOpener()
{
    static MobileSettingsController::SheetOpener opener;
    return opener;
}
MobileSettingsController::PageOpener &logsOpener()
{
    static MobileSettingsController::PageOpener opener;
    return opener;
}
void push(const QString &route)
{
    GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(route));
}
} // namespace

// The default restart is a plain member, so it can be replaced or emptied on one instance without
// affecting others.
MobileSettingsController::MobileSettingsController(QObject *parent)
    : MvcContextController(parent), restartSyncTimers(&SyncServiceImpl::restartAllSyncTimers)
{
}

// Replaces the former opener for all controllers; installing an empty one brings back the fallback
// in openThemeSheet().
void MobileSettingsController::setThemeSheetOpener(SheetOpener opener)
{
    sheetOpener() = std::move(opener);
}

void MobileSettingsController::setLogsOpener(PageOpener opener)
{
    logsOpener() = std::move(opener);
}

void MobileSettingsController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    loadSettings();
}

void MobileSettingsController::onReplace(QWidget *, ui_kit::MvcController *)
{
    // One controller lives as long as its page; nothing is handed over.
}

// Reads everything again, so it also serves to pick up changes made elsewhere, as after the theme
// sheet has changed something. A missing entry falls back to its default.
void MobileSettingsController::loadSettings()
{
    auto &theme = ThemeServiceImpl::instance();
    auto &config = ConfigServiceImpl::instance();
    const QString brightness = theme.brightness().value_or(QString());
    // Only the two exact words are accepted; a missing or unknown brightness becomes "auto".
    themeMode = brightness == QLatin1String("light") || brightness == QLatin1String("dark") ? brightness
                                                                                            : QStringLiteral("auto");
    themeScheme = config.readConfig<QString>(kMobileSchemeKey).value_or(QStringLiteral("classic"));
    fontSize = theme.fontSize();
    language = config.readConfig<QString>(GeneralSettingsController::kLanguageKey)
                   .value_or(GeneralSettingsController::kDefaultLanguage);
    openLastPage = config.readConfig<bool>(GeneralSettingsController::kOpenLastPageKey).value_or(true);
    // The stored number is narrowed to int but not limited to the slider's range; the page does
    // that when it places the handle.
    realTimeInterval = int(config.readConfig<qint64>(SyncSettingsController::kRealTimeKey)
                               .value_or(SyncSettingsController::kDefaultRealTime));
    scheduledInterval = int(config.readConfig<qint64>(SyncSettingsController::kScheduledKey)
                                .value_or(SyncSettingsController::kDefaultScheduled));
    updateView();
}

// Writes and refreshes even when the value is unchanged, so a control that reports every set, not
// just user changes, would loop through updateView().
void MobileSettingsController::updateOpenLastPage(bool value)
{
    openLastPage = value;
    ConfigServiceImpl::instance().writeConfig(GeneralSettingsController::kOpenLastPageKey, QVariant(value));
    updateView();
}

void MobileSettingsController::updateLanguage(const QString &code)
{
    language = code;
    ConfigServiceImpl::instance().writeConfig(GeneralSettingsController::kLanguageKey, QVariant(code));
    updateView();
}

void MobileSettingsController::updateRealTimeInterval(int seconds)
{
    // Applies when a space's backup client is next configured; no timer restarts.
    realTimeInterval = seconds;
    ConfigServiceImpl::instance().writeConfig(SyncSettingsController::kRealTimeKey, QVariant(seconds));
    updateView();
}

void MobileSettingsController::updateScheduledInterval(int minutes)
{
    scheduledInterval = minutes;
    ConfigServiceImpl::instance().writeConfig(SyncSettingsController::kScheduledKey, QVariant(minutes));
    // The new interval is written before the restart, so timers that read the configuration on
    // restarting find it there. The test is needed because calling an empty std::function throws.
    if (restartSyncTimers)
        restartSyncTimers();
    updateView();
}

// Runs one check at a time and ends in a dialog, a toast or, on failure, a log line. The flag
// drives the spinner in the page's row, so each change of it is followed by updateView().
QCoro::Task<void> MobileSettingsController::checkForUpdate(QWidget *context)
{
    if (isCheckingUpdate)
        co_return;
    // Taken before the first wait, since either object may be destroyed while the coroutine is
    // suspended; members are reached again only after a test.
    QPointer<MobileSettingsController> self(this);
    QPointer<QWidget> page(context);
    isCheckingUpdate = true;
    updateView();
    try {
        // Looked up again after each wait, never held across one.
        const auto versions = [&]() -> auto &
        {
            return AppVersionService::instance();
        };
        co_await versions().forceCheckUpdate();
        if (self && page) {
            // The check is over once the answer is in: the row takes a tap
            // again as soon as the dialog closes, not a turn later.
            self->isCheckingUpdate = false;
            self->updateView();
            // latestVersion() is an optional that is dereferenced in the next step, so hasUpdate()
            // alone would not be enough.
            if (versions().hasUpdate() && versions().latestVersion())
                co_await UpdateDialog::show(page, *versions().latestVersion());
            else
                Toast::show(page, kUpToDate);
        }
    } catch (const std::exception &e) {
        // A failed check shows the user no message; control falls through to the reset below, so
        // the row does not keep spinning.
        qWarning().noquote() << "[MobileSettings] update check failed:" << e.what();
    }
    // This point is reached after waits, so the controller may be gone, and touching a member
    // without this test would use freed memory.
    if (!self)
        co_return;
    // Needed for the paths that skipped the earlier reset: an exception during the check, or a
    // page that closed while the controller lived on.
    isCheckingUpdate = false;
    updateView();
}

void MobileSettingsController::navigateToLogs(QWidget *context)
{
    if (logsOpener())
        logsOpener()(context);
    else
        Toast::show(context, PlaceholderPage::kNotReady);
}

void MobileSettingsController::navigateToAIConfig(QWidget *)
{
    // No current configuration is marked by the caller.
    push(kModelConfigRoute);
}

// With no opener installed the theme page is pushed instead, and `sizes` is not passed along. The
// task the opener returns is not awaited; changes arrive through the callback.
void MobileSettingsController::openThemeSheet(QWidget *context, bool sizes)
{
    if (!sheetOpener()) {
        push(kThemeRoute);
        return;
    }
    QPointer<MobileSettingsController> self(this);
    sheetOpener()(
        context,
        [self] {
        // The sheet may outlive this controller, hence the guard. Reloading takes the new theme,
        // scheme and size from the stores, so the sheet need not pass any values.
        if (self)
            self->loadSettings();
        },
        sizes);
}

void MobileSettingsController::navigateToPrivacy(QWidget *context)
{
    NavigationHelper::navigateToPrivacy(context);
}

void MobileSettingsController::navigateToTerms(QWidget *context)
{
    NavigationHelper::navigateToTerms(context);
}

void MobileSettingsController::clearCache()
{
    updateView();
}

const MobileThemePreset &MobileSettingsController::currentThemePreset() const
{
    return MobileThemePresets::resolve(themeScheme);
}

bool MobileSettingsController::hasUpdate() const
{
    return AppVersionService::instance().hasUpdate();
}

const std::optional<AppVersion> &MobileSettingsController::latestVersion() const
{
    return AppVersionService::instance().latestVersion();
}

// Joins the preset's title and the mode; any mode other than "dark" or "light" reads as following
// the system.
QString MobileSettingsController::themeSummary() const
{
    const QString mode = themeMode == QLatin1String("dark")    ? QStringLiteral("深色")
                         : themeMode == QLatin1String("light") ? QStringLiteral("浅色")
                                                               : QStringLiteral("跟随系统");
    return currentThemePreset().title + QStringLiteral(" · ") + mode;
}

// The limits are inclusive and use the exact size: 16 gives "标准 · 16 px", while 16.4 is already
// past that limit and gives "舒展 · 16 px".
QString MobileSettingsController::fontSizeSummary(double size)
{
    const QString word = size <= 14   ? QStringLiteral("紧凑")
                         : size <= 16 ? QStringLiteral("标准")
                         : size <= 18 ? QStringLiteral("舒展")
                                      : QStringLiteral("大号");
    // The number is rounded, the word is not.
    return word + QStringLiteral(" · ") + QString::number(qint64(std::round(size))) + QStringLiteral(" px");
}

// Codes without a case of their own, "zh_CN" and unknown ones alike, read as simplified Chinese.
QString MobileSettingsController::languageName(const QString &code)
{
    if (code == QLatin1String("zh_TW"))
        return QStringLiteral("繁体中文");
    if (code == QLatin1String("en_US"))
        return QStringLiteral("English");
    return QStringLiteral("简体中文");
}

} // namespace tavrio
