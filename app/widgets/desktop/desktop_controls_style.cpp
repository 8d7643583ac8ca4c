#include "app/widgets/desktop/desktop_controls_style.h"

namespace tavrio {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

DesktopListItemStyle DesktopListItemStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    const auto &palette = tokens.palette();
    DesktopListItemStyle s;
    s.hoverBackground = toQColor(palette.surfaceSoft);
    s.pressedOverlay = toQColor(palette.surfacePressed);
    s.title = toQColor(palette.text);
    s.subtitle = toQColor(palette.muted);
    s.rederive = tokens.rederive<DesktopListItemStyle>(&fromTokens);
    return s;
}

DesktopSearchFieldStyle DesktopSearchFieldStyle::fromTokens(const DesktopLayoutTokens &tokens, bool neutral)
{
    const auto &palette = tokens.palette();
    DesktopSearchFieldStyle s;
    s.fill = neutral ? tokens.neutralSurfaceMixColor(0.86) : tokens.surfaceMixColor();
    s.line = neutral ? tokens.neutralLineColor(0.12) : tokens.line(0.08);
    s.focusedLine = withAlpha(toQColor(palette.primary), 0.52);
    s.text = neutral ? tokens.neutralTextColor() : toQColor(palette.text);
    s.icon = neutral ? tokens.neutralMutedColor() : toQColor(palette.muted);
    s.hint = neutral ? tokens.neutralFaintColor() : toQColor(palette.faint);
    s.pressedOverlay = toQColor(palette.surfacePressed);
    s.rederive = tokens.rederive<DesktopSearchFieldStyle>(
        [neutral](const DesktopLayoutTokens &t) { return fromTokens(t, neutral); });
    return s;
}

DesktopSectionHeaderStyle DesktopSectionHeaderStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    const auto &palette = tokens.palette();
    DesktopSectionHeaderStyle s;
    s.hoverBackground = toQColor(palette.surfaceHover);
    s.pressedOverlay = toQColor(palette.surfacePressed);
    s.trailingHoverBackground = toQColor(palette.surfacePressed);
    s.label = toQColor(palette.faint);
    s.rederive = tokens.rederive<DesktopSectionHeaderStyle>(&fromTokens);
    return s;
}

} // namespace tavrio
