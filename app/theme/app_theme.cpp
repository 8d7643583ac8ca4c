#include "app/theme/app_theme.h"

#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/platform_brightness.h"
#include "ui_kit/utils/app_color.h"

#include "base/reset_registry.h"

#include <QTimer>

#include <cmath>
#include <memory>

namespace tavrio {

namespace {

std::unique_ptr<AppTheme> &slot()
{
    static std::unique_ptr<AppTheme> theme;
    return theme;
}

QColor qc(const ArgbColor &c)
{
    return QColor::fromRgba(c.argb());
}

} // namespace

bool AppTheme::wantsDark(const std::optional<QString> &brightness, bool platformDark)
{
    if (brightness == QLatin1String("dark"))
        return true;
    if (brightness == QLatin1String("light"))
        return false;
    return platformDark;
}

AppTheme AppTheme::resolve(const ThemeServiceImpl &service, bool platformDark,
                           const ColorSchemeBuilder::PrimarySwitch &switchPrimary)
{
    const ColorSchemeBuilder::Settings settings{service.desktopScheme(), service.primaryColor()};
    AppTheme theme;
    theme.scheme = ColorSchemeBuilder::build(settings, wantsDark(service.brightness(), platformDark), switchPrimary);
    // The monochrome schemes keep their own brightness whatever was asked.
    theme.dark = theme.scheme.dark;
    theme.palette = ColorSchemeBuilder::desktopThemePaletteFor(settings, theme.dark);
    if (const auto &family = service.fontFamily(); family && !family->isEmpty())
        theme.fontFamily = *family;
    theme.fontScale = service.fontSize() > 0 ? service.fontSize() / 16.0 : 1.0;
    return theme;
}

const AppTheme &AppTheme::current()
{
    if (!slot())
        refreshCurrent();
    return *slot();
}

void AppTheme::refreshCurrent()
{
    // The counterpart of a monochrome choice is stored after this build, so
    // the change it announces rebuilds the theme once more from outside.
    auto switchPrimary = [](ArgbColor colour) {
        QTimer::singleShot(0, &ThemeServiceImpl::instance(),
                           [colour] { ThemeServiceImpl::instance().setPrimaryColor(colour); });
    };
    AppTheme next = resolve(ThemeServiceImpl::instance(), PlatformBrightness::instance().isDark(), switchPrimary);
    // Assigned in place: callers hold the reference `current()` gave them
    // across a change (a palette built from it and the layout tokens at once).
    if (slot())
        *slot() = std::move(next);
    else
        slot() = std::make_unique<AppTheme>(std::move(next));
    [[maybe_unused]] static const bool registered = base::registerReset(&AppTheme::resetForTesting);
}

void AppTheme::resetForTesting()
{
    slot().reset();
}

QFont AppTheme::applicationFont(const QFont &platformFont) const
{
    QFont font = platformFont;
    QStringList families = platformFont.families();
    families.removeAll(fontFamily);
    families.prepend(fontFamily);
    font.setFamilies(families);
    if (platformFont.pixelSize() > 0)
        font.setPixelSize(int(std::lround(platformFont.pixelSize() * fontScale)));
    else
        font.setPointSizeF(platformFont.pointSizeF() * fontScale);
    return font;
}

ui_kit::AppThemeData AppTheme::kitTheme() const
{
    ui_kit::AppThemeData data = dark ? ui_kit::AppThemeData::darkTheme() : ui_kit::AppThemeData();
    data.dark = dark;
    data.primary = qc(scheme.primary);
    data.onPrimary = qc(scheme.onPrimary);
    data.surface = qc(scheme.surface);
    data.surfaceContainer = qc(scheme.surfaceContainer);
    data.surfaceTint = qc(scheme.primary);
    data.dialogBackground = DesktopLayoutTokens::neutralBackgroundForBrightness(dark);
    data.shadow = qc(scheme.shadow);
    data.hint = qc(scheme.onSurfaceVariant);
    QColor divider = qc(scheme.outlineVariant);
    divider.setAlphaF(0.6f);
    data.divider = divider;
    data.bodyText = qc(scheme.onSurface);
    return data;
}

} // namespace tavrio
