#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

struct AppVersion;
struct MobileThemePreset;

// The mobile settings: values read from the configuration store and the theme
// service, each change written at once under the key the desktop settings
// window shares.
class MobileSettingsController final : public ui_kit::MvcContextController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    static inline const QString kMobileSchemeKey = QStringLiteral("theme.mobileScheme");
    static inline const QString kUpToDate = QStringLiteral("已是最新版本");
    static inline const QString kModelConfigRoute = QStringLiteral("/mobile/ai/model-config");
    static inline const QString kThemeRoute = QStringLiteral("/mobile/theme");
    static constexpr int kMinInterval = 5;
    static constexpr int kMaxInterval = 60;

    explicit MobileSettingsController(QObject *parent = nullptr);

    QString themeMode = QStringLiteral("auto");
    QString themeScheme = QStringLiteral("classic");
    double fontSize = 16;
    QString language = QStringLiteral("zh_CN");
    bool openLastPage = true;
    int realTimeInterval = 5;
    int scheduledInterval = 10;
    bool isCheckingUpdate = false;

    void loadSettings();
    void updateOpenLastPage(bool value);
    void updateLanguage(const QString &code);
    void updateRealTimeInterval(int seconds);
    void updateScheduledInterval(int minutes);
    QCoro::Task<void> checkForUpdate(QWidget *context);
    void navigateToLogs(QWidget *context);
    void navigateToAIConfig(QWidget *context);
    // The theme sheet, at its 主题大小 part when `sizes`.
    void openThemeSheet(QWidget *context, bool sizes = false);
    void navigateToPrivacy(QWidget *context);
    void navigateToTerms(QWidget *context);
    // Only rebuilds: no cache of this layout outlives its pages.
    void clearCache();

    const MobileThemePreset &currentThemePreset() const;
    bool hasUpdate() const;
    const std::optional<AppVersion> &latestVersion() const;

    QString themeSummary() const;
    static QString fontSizeSummary(double size);
    static QString languageName(const QString &code);

    // How the theme sheet and the log viewer open, installed by their owners;
    // until then the theme page is pushed and the log viewer says it is not open.
    using SheetOpener = std::function<QCoro::Task<void>(QWidget *context, std::function<void()> onChanged, bool sizes)>;
    using PageOpener = std::function<void(QWidget *context)>;
    static void setThemeSheetOpener(SheetOpener opener);
    static void setLogsOpener(PageOpener opener);

    // The restart of every space's sync timer; tests count it.
    std::function<void()> restartSyncTimers;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
};

} // namespace tavrio
