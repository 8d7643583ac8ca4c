#pragma once

#include "app/view/desktop/settings/pane/settings_pane_controller.h"

namespace tavrio {

// 通用: start-up behaviour and interface language, written at once.
class GeneralSettingsController final : public SettingsPaneController
{
    Q_OBJECT

public:
    static inline const QString kOpenLastPageKey = QStringLiteral("settings.openLastPage");
    static inline const QString kLanguageKey = QStringLiteral("settings.language");
    static inline const QString kDefaultLanguage = QStringLiteral("zh_CN");

    using SettingsPaneController::SettingsPaneController;

    bool openLastPage() const { return _openLastPage; }
    const QString &language() const { return _language; }

    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void updateOpenLastPage(bool value);
    void updateLanguage(const QString &code);

private:
    bool _openLastPage = true;
    QString _language = kDefaultLanguage;
};

} // namespace tavrio
