#pragma once

#include "app/view/desktop/settings/pane/settings_pane_view.h"

#include <vector>

class QPushButton;

namespace tavrio {

class AppearanceSettingsController;
class DesktopThemePreviewCard;
class SettingsItem;
class SettingsSwitch;
class SettingsValueSlider;

class AppearanceSettingsView final : public SettingsPaneView
{
    Q_OBJECT

public:
    // The row's room for the preset card.
    static constexpr int kPresetCardMaxWidth = 320;
    struct Texts
    {
        static inline const QString title = QStringLiteral("界面外观");
        static inline const QString description = QStringLiteral("调整主题、字体、背景和动效。");
        static inline const QString darkMode = QStringLiteral("深色模式");
        static inline const QString preset = QStringLiteral("桌面配色主题");
        static inline const QString fontSize = QStringLiteral("字体大小");
        static inline const QString pattern = QStringLiteral("背景花纹");
        static inline const QString image = QStringLiteral("背景图");
        static inline const QString chooseImage = QStringLiteral("选择背景图");
        static inline const QString clearImage = QStringLiteral("清除背景图");
        static inline const QString opacity = QStringLiteral("壁纸透明度");
        static inline const QString mask = QStringLiteral("壁纸遮罩");
        static inline const QString patternDialog = QStringLiteral("选择背景花纹");
    };

    AppearanceSettingsView(AppearanceSettingsController *controller, QWidget *parent = nullptr);

    SettingsSwitch *darkModeSwitch() const { return _dark; }
    SettingsValueSlider *fontSlider() const { return _font; }
    SettingsValueSlider *opacitySlider() const { return _opacity; }
    QPushButton *patternButton() const { return _pattern; }
    QWidget *clearImageButton() const { return _clear; }
    DesktopThemePreviewCard *presetCard() const { return _card; }
    const std::vector<QWidget *> &maskSwatches() const { return _swatches; }
    std::vector<SettingsItem *> visibleRows() const;

    // The pattern dialog; a choice stores the pattern and closes it.
    void showPatternPicker();
    // The wallpaper dialog with the history.
    void showBackgroundPicker();

protected:
    void build() override;
    void refresh() override;

private:
    AppearanceSettingsController *controller() const;
    void rebuildPresetCard();

    SettingsSwitch *_dark = nullptr;
    DesktopThemePreviewCard *_card = nullptr;
    QWidget *_cardBox = nullptr;
    SettingsValueSlider *_font = nullptr;
    QPushButton *_pattern = nullptr;
    QWidget *_clear = nullptr;
    SettingsValueSlider *_opacity = nullptr;
    SettingsItem *_opacityRow = nullptr;
    SettingsItem *_maskRow = nullptr;
    std::vector<QWidget *> _swatches;
    std::vector<SettingsItem *> _rows;
};

} // namespace tavrio
