#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

namespace tavrio {

class GeneralSettingsController;
class SettingsDropDown;
class SettingsSwitch;

class GeneralSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    struct Texts
    {
        static inline const QString title = QStringLiteral("基础偏好");
        static inline const QString description = QStringLiteral("控制启动行为和界面语言。");
        static inline const QString openLastPage = QStringLiteral("启动时打开上次页面");
        static inline const QString openLastPageDescription = QStringLiteral(
            "应用启动时自动回到上次查看的位置，减少重复导航。");
        static inline const QString language = QStringLiteral("语言");
        static inline const QString languageDescription = QStringLiteral(
            "选择界面显示语言，变更后会应用到主要界面文本。");
    };

    GeneralSettingsView(GeneralSettingsController *controller, QWidget *parent = nullptr);

    SettingsSwitch *openLastPageSwitch() const { return _switch; }
    SettingsDropDown *languageBox() const { return _language; }

protected:
    void build() override;
    void refresh() override;

private:
    GeneralSettingsController *controller() const;

    SettingsSwitch *_switch = nullptr;
    SettingsDropDown *_language = nullptr;
};

} // namespace tavrio
