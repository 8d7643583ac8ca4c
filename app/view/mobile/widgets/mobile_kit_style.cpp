/*
 * Translates the app's current colour scheme into Qt colours and passes font and icon work on to
 * the desktop kit. The style is a snapshot returned by value: it doesn't change with the theme, so
 * painting code has to call current() again each time.
 */
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

MobileKitStyle MobileKitStyle::current()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    MobileKitStyle k;
    k.dark = s.dark;
    k.primary = toQColor(s.primary);
    k.onPrimary = toQColor(s.onPrimary);
    k.primaryContainer = toQColor(s.primaryContainer);
    k.secondaryContainer = toQColor(s.secondaryContainer);
    k.onSecondaryContainer = toQColor(s.onSecondaryContainer);
    k.tertiary = toQColor(s.tertiary);
    k.error = toQColor(s.error);
    k.onError = toQColor(s.onError);
    k.surface = toQColor(s.surface);
    k.onSurface = toQColor(s.onSurface);
    k.onSurfaceVariant = toQColor(s.onSurfaceVariant);
    k.outlineVariant = toQColor(s.outlineVariant);
    k.surfaceContainerHighest = toQColor(s.surfaceContainerHighest);
    k.scrim = toQColor(s.scrim);
    k.shadow = toQColor(s.shadow);
    // These two don't come from the scheme and are the same in light and dark themes.
    k.orange = QColor::fromRgb(0xFF9800);
    k.green = QColor::fromRgb(0x4CAF50);
    return k;
}

QColor MobileKitStyle::withOpacity(QColor colour, double opacity)
{
    // Replaces the alpha instead of multiplying it: a colour already at 0.5 given 0.5 stays at
    // 0.5.
    colour.setAlphaF(float(opacity));
    return colour;
}

QFont MobileKitStyle::font(double pixels, int weight)
{
    // Text follows the theme's font scale, so 12 pixels at a scale of 1.25 become 15; icon sizes
    // are passed on unscaled.
    return desktop_kit::font(QFont(), pixels * desktop_kit::themeFontScale(), weight);
}

QFont MobileKitStyle::iconFont(int pixels)
{
    QFont f(desktop_kit::kIconFamily);
    f.setPixelSize(pixels);
    return f;
}

void MobileKitStyle::drawIcon(QPainter &painter, const QRectF &box, const QString &icon, int pixels,
                              const QColor &colour)
{
    desktop_kit::drawGlyph(painter, box, icon, pixels, colour);
}

} // namespace tavrio
