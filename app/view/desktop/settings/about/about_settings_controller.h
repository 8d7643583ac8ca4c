#pragma once

#include "app/service/version/app_version.h"
#include "app/view/desktop/settings/pane/settings_pane_controller.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// 关于: the version, the update check and the product web site.
class AboutSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kUpToDate = QStringLiteral("已是最新版本");
    static inline const QString kCheckFailed = QStringLiteral("检查更新失败: ");
    static inline const QString kCheckUnavailable = QStringLiteral("此版本不支持在线检查更新，请访问官网获取新版本");
    static inline const QString kWebsite = QStringLiteral("https://tavrio.app");
    static inline const QString kNoBrowser = QStringLiteral("无法打开浏览器，请手动访问 ") + kWebsite;

    using SettingsPaneController::SettingsPaneController;

    bool isChecking() const { return _checking; }
    // What the last pressed check could not do, shown in the update panel
    // until the next check starts; none after an answer.
    const std::optional<QString> &checkNote() const { return _checkNote; }
    bool hasUpdate() const;
    std::optional<AppVersion> latestVersion() const;

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    QCoro::Task<void> checkUpdate();
    // Says so in a toast when no browser takes the address.
    void openOfficialWebsite();

private:
    bool _checking = false;
    std::optional<QString> _checkNote;
};

} // namespace tavrio
