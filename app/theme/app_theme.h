#pragma once

#include "app/service/theme/app_color_scheme.h"
#include "app/service/theme/color_scheme_builder.h"
#include "app/service/theme/desktop_theme_palette.h"

#include <QFont>
#include <QString>

#include <optional>

namespace ui_kit {
struct AppThemeData;
}

namespace tavrio {

class ThemeServiceImpl;

// The theme as the root view builds it from the theme service: the effective
// brightness, the application colour scheme, the desktop palette attached to
// it (none in the older single-colour way) and the text family and scale.
struct AppTheme
{
    static constexpr const char *kDefaultFontFamily = "OppoSans";

    bool dark = false;
    AppColorScheme scheme;
    std::optional<DesktopThemePalette> palette;
    QString fontFamily = QString::fromLatin1(kDefaultFontFamily);
    double fontScale = 1.0;

    // "dark" and "light" are taken as given; anything else follows the system.
    static bool wantsDark(const std::optional<QString> &brightness, bool platformDark);
    static AppTheme resolve(const ThemeServiceImpl &service, bool platformDark,
                            const ColorSchemeBuilder::PrimarySwitch &switchPrimary = {});

    // The theme of the service and the system right now, rebuilt by refresh.
    static const AppTheme &current();
    static void refreshCurrent();
    static void resetForTesting();

    // The font every text starts from: the platform's, in the theme's family
    // (the platform's families behind it) and scaled.
    QFont applicationFont(const QFont &platformFont) const;
    // What the kit's own widgets (menus, dialogs, tabs) paint with.
    ui_kit::AppThemeData kitTheme() const;
};

} // namespace tavrio
