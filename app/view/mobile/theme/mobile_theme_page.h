/*
 * Declares the appearance page, a view that draws its controller's values and sends the user's
 * changes back to it. Its widgets fall into two groups: the top bar and scroll area, made once by
 * build, and the controls inside, replaced as a whole by rebuild. The accessors hand out the
 * current widgets without passing ownership, so a pointer to a control should be fetched again
 * after a change and not kept.
 */
#pragma once

#include "app/view/mobile/theme/mobile_theme_controller.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>

#include <qcoro/qcorotask.h>

class QLabel;
class QScrollArea;
class QSlider;

namespace tavrio {

class MobileColorPickerItem;
class MobileThemeButton;
class MobileThemeCard;
class MobileTopBar;
class MobileWallpaperPreview;
class SettingsSwitch;

namespace mobile {
class MaskColorItem;
}

// The full-screen appearance page on the application background.
class MobileThemePage final : public ui_kit::MvcView<MobileThemeController>
{
    Q_OBJECT

public:
    explicit MobileThemePage(MobileThemeController *controller, QWidget *parent = nullptr);

    MobileTopBar *topBar() const { return _bar; }
    QScrollArea *body() const { return _scroll; }
    QList<MobileThemeCard *> cards() const { return _cards; }
    MobileThemeCard *card(const QString &title) const;
    SettingsSwitch *darkModeSwitch() const { return _dark; }
    SettingsSwitch *animationsSwitch() const { return _animations; }
    QSlider *fontSizeSlider() const { return _fontSlider; }
    QLabel *fontSizeValue() const { return _fontValue; }
    // Null while no wallpaper is shown, as are opacityValue and clearButton; maskItems is empty
    // then.
    QSlider *opacitySlider() const { return _opacitySlider; }
    QLabel *opacityValue() const { return _opacityValue; }
    QList<MobileColorPickerItem *> colorItems() const { return _colors; }
    QList<mobile::MaskColorItem *> maskItems() const { return _masks; }
    MobileWallpaperPreview *wallpaperPreview() const { return _preview; }
    MobileThemeButton *clearButton() const { return _clear; }

    // Opens the wallpaper sheet with the controller's wallpaper, history and actions.
    QCoro::Task<void> showBackgroundPicker();

    // The platform's gallery on this machine: an open-file dialog for one picture.
    static QCoro::Task<QString> pickFromGallery(QWidget *context);

protected:
    void build() override;
    void rebuild() override;

private:
    // Returns a widget without a parent and resets the members below from _cards on; rebuild puts
    // the result into _scroll.
    QWidget *buildContent();

    MobileTopBar *_bar = nullptr;
    QScrollArea *_scroll = nullptr;
    // From here on the members point into the content of the latest rebuild, which owns the
    // widgets.
    QList<MobileThemeCard *> _cards;
    SettingsSwitch *_dark = nullptr;
    SettingsSwitch *_animations = nullptr;
    QSlider *_fontSlider = nullptr;
    QLabel *_fontValue = nullptr;
    QSlider *_opacitySlider = nullptr;
    QLabel *_opacityValue = nullptr;
    QList<MobileColorPickerItem *> _colors;
    QList<mobile::MaskColorItem *> _masks;
    MobileWallpaperPreview *_preview = nullptr;
    MobileThemeButton *_clear = nullptr;
};

} // namespace tavrio
