/*
 * Gathers the tool-call colours from two sources, the theme's scheme and the desktop tokens, into
 * one plain value. The result is a snapshot: it does not follow a later theme change, so callers
 * must fetch it again.
 */
#include "app/widgets/ai/function_result_renderers/tool_call_colors.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

QColor ToolCallColors::withOpacity(QColor colour, double opacity)
{
    // Scales the alpha the colour already has instead of replacing it: 0.5 at opacity 0.5 becomes
    // 0.25. The colour came by value, so the caller's copy stays unchanged.
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QColor ToolCallColors::line(double opacity) const
{
    return withOpacity(lineBase, opacity);
}

ToolCallColors ToolCallColors::current()
{
    const auto &tokens = DesktopLayoutTokens::current();
    const auto &scheme = AppTheme::current().scheme;
    ToolCallColors c;
    c.dark = tokens.isDark();
    c.primary = toQColor(scheme.primary);
    c.primaryContainer = toQColor(scheme.primaryContainer);
    c.secondary = toQColor(scheme.secondary);
    c.error = tokens.errorColor();
    c.errorContainer = toQColor(scheme.errorContainer);
    c.surfaceHighest = toQColor(scheme.surfaceContainerHighest);
    c.outlineVariant = toQColor(scheme.outlineVariant);
    c.onSurface = toQColor(scheme.onSurface);
    c.onSurfaceVariant = toQColor(scheme.onSurfaceVariant);
    c.surfaceSoft = tokens.neutralSurfaceSoftColor();
    c.surface = tokens.neutralSurfaceColor();
    c.surfaceRaised = tokens.neutralSurfaceRaisedColor();
    c.surfaceHover = tokens.neutralSurfaceHoverColor();
    c.background = tokens.neutralBackgroundColor();
    c.text = tokens.neutralTextColor();
    c.muted = tokens.neutralMutedColor();
    c.faint = tokens.neutralFaintColor();
    c.blue = tokens.blueColor();
    // Requested at 1.0 because line() applies the caller's opacity on top of it.
    c.lineBase = tokens.neutralLineColor(1.0);
    return c;
}

} // namespace tavrio
