/*
 * Turns the app's current theme into plain Qt colours and fonts for the mock-ups. The colours are
 * copied once per call to current(), so a style already taken doesn't follow a later theme change.
 */
#include "app/widgets/debug/screenshot/mockups/mockup_style.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

namespace tavrio {

// A role added to the struct needs a line here too, or its QColor stays invalid.
MockupStyle MockupStyle::current()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    MockupStyle m;
    m.dark = s.dark;
    m.primary = toQColor(s.primary);
    m.onPrimary = toQColor(s.onPrimary);
    m.primaryContainer = toQColor(s.primaryContainer);
    m.onPrimaryContainer = toQColor(s.onPrimaryContainer);
    m.secondary = toQColor(s.secondary);
    m.secondaryContainer = toQColor(s.secondaryContainer);
    m.onSecondaryContainer = toQColor(s.onSecondaryContainer);
    m.tertiaryContainer = toQColor(s.tertiaryContainer);
    m.onTertiaryContainer = toQColor(s.onTertiaryContainer);
    m.error = toQColor(s.error);
    m.onError = toQColor(s.onError);
    m.surface = toQColor(s.surface);
    m.onSurface = toQColor(s.onSurface);
    m.onSurfaceVariant = toQColor(s.onSurfaceVariant);
    m.surfaceVariant = toQColor(s.surfaceVariant);
    m.surfaceContainerHighest = toQColor(s.surfaceContainerHighest);
    m.outlineVariant = toQColor(s.outlineVariant);
    m.shadow = toQColor(s.shadow);
    return m;
}

QColor MockupStyle::withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

// Alpha is written as 0 to 255, not as a fraction: kBlue becomes "rgba(30, 136, 229, 255)".
QString MockupStyle::css(const QColor &colour)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(colour.alpha());
}

// At a text scale of 1.25, a request for 12 pixels asks for 15.
QFont MockupStyle::font(double pixels, int weight)
{
    return desktop_kit::font(QFont(), pixels * desktop_kit::themeFontScale(), weight);
}

// Not scaled with the theme's text, so a glyph keeps matching the fixed square that mockup::icon
// puts around it.
QFont MockupStyle::iconFont(int pixels)
{
    QFont f(desktop_kit::kIconFamily);
    f.setPixelSize(pixels);
    return f;
}

} // namespace tavrio
