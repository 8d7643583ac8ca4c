/*
 * Collects the colours of the chat cards into one plain value, read from the theme in force at the
 * time of the call. Most roles come from the colour scheme and the neutral ones from the layout
 * tokens, unless a chat theme scope is open. The result does not follow later theme changes, so
 * call current() again when building.
 */
#include "app/widgets/ai/chat_cards/chat_card_palette.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/ai/chat_cards/chat_theme_scope.h"

namespace tavrio {

QColor ChatCardPalette::alpha(QColor colour, double opacity)
{
    // Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with
    // opacity 0.3 ends at 0.15.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

ChatCardPalette ChatCardPalette::current()
{
    const AppTheme &theme = ChatThemeScope::current();
    const DesktopLayoutTokens tokens = DesktopLayoutTokens::forTheme(theme);
    const auto &scheme = theme.scheme;
    ChatCardPalette c;
    c.dark = tokens.isDark();
    c.primary = toQColor(scheme.primary);
    c.onPrimary = tokens.onPrimaryColor();
    c.onTertiary = toQColor(scheme.onTertiary);
    c.primaryContainer = toQColor(scheme.primaryContainer);
    c.secondary = toQColor(scheme.secondary);
    c.secondaryContainer = toQColor(scheme.secondaryContainer);
    c.tertiary = toQColor(scheme.tertiary);
    c.tertiaryContainer = toQColor(scheme.tertiaryContainer);
    c.error = tokens.errorColor();
    c.errorContainer = toQColor(scheme.errorContainer);
    c.onSurface = toQColor(scheme.onSurface);
    c.onSurfaceVariant = toQColor(scheme.onSurfaceVariant);
    c.outlineVariant = toQColor(scheme.outlineVariant);
    c.onBackground = toQColor(scheme.onBackground);
    c.surface = tokens.neutralSurfaceColor();
    c.surfaceSoft = tokens.neutralSurfaceSoftColor();
    c.text = tokens.neutralTextColor();
    c.muted = tokens.neutralMutedColor();
    c.faint = tokens.neutralFaintColor();
    // Taken at full opacity, since line() applies the wanted opacity later.
    c.lineBase = tokens.neutralLineColor(1.0);
    // Addresses are compared, not contents: without an open scope ChatThemeScope::current()
    // returns AppTheme::current() itself, so a different address means a page's own theme is in
    // force.
    if (&theme != &AppTheme::current()) {
        // A page with its own palette gives its neutral roles too.
        c.surface = toQColor(scheme.surface);
        c.surfaceSoft = toQColor(scheme.surfaceContainerHigh);
        c.text = toQColor(scheme.onSurface);
        c.muted = toQColor(scheme.onSurfaceVariant);
        c.faint = toQColor(scheme.outline);
        c.lineBase = toQColor(scheme.onSurface);
    }
    return c;
}

} // namespace tavrio
