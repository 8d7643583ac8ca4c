#include "app/theme/theme_installer.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/platform_brightness.h"
#include "app/theme/tavrio_proxy_style.h"
#include "app/theme/theme_transition.h"
#include "ui_kit/utils/app_color.h"

#include <QApplication>

namespace tavrio {

namespace {

// The platform's font, taken before the app's own replaced it.
const QFont &platformFont()
{
    static const QFont font = QApplication::font();
    return font;
}

} // namespace

void applyTheme()
{
    DesktopLayoutTokens::refreshCurrent();
    const AppTheme &theme = AppTheme::current();
    // The kit's menus and popups sit on the desktop's raised surface, as the
    // frame's own panels do.
    const DesktopLayoutTokens &tokens = DesktopLayoutTokens::current();
    ui_kit::AppThemeData kit = theme.kitTheme();
    kit.surface = tokens.neutralSurfaceRaisedColor();
    kit.surfaceContainer = tokens.neutralSurfaceColor();
    kit.hint = tokens.neutralFaintColor();
    kit.divider = tokens.neutralLineColor(0.12);
    kit.bodyText = tokens.neutralTextColor();
    ui_kit::appColor().build(kit);
    QApplication::setFont(theme.applicationFont(platformFont()));
    // Copied: the transition shows other tokens as the current ones on its way.
    const DesktopLayoutTokens target = tokens;
    ThemeTransition::instance().show(target, TavrioProxyStyle::paletteFor(theme, target));
}

void installTheme(QApplication &app)
{
    // Read before the app's own palette and font hide the platform's.
    PlatformBrightness::instance().setPlatformPalette(QApplication::palette());
    (void)platformFont();
    app.setStyle(new TavrioProxyStyle);
    applyTheme();
    QObject::connect(&ThemeServiceImpl::instance(), &ThemeServiceImpl::changed, &app, applyTheme);
    QObject::connect(&PlatformBrightness::instance(), &PlatformBrightness::changed, &app, applyTheme);
    PlatformBrightness::instance().watchPortal();
}

} // namespace tavrio
