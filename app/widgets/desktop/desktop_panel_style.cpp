#include "app/widgets/desktop/desktop_panel_style.h"

namespace tavrio {

namespace {

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    auto lerp = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
                            float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}

} // namespace

DesktopPanelStyle DesktopPanelStyle::surface(const DesktopLayoutTokens &tokens, bool selected,
                                             std::optional<QColor> accent)
{
    DesktopPanelStyle s;
    s.shadow = Qt::transparent;
    if (selected) {
        s.fill = mix(tokens.primarySoft(0.12), tokens.surfaceRaisedColor(), 0.86);
        s.outline = withAlpha(accent.value_or(toQColor(tokens.palette().primary)), 0.42);
        s.outlineWidth = 1.2;
    } else {
        s.fill = tokens.surfaceRaisedColor();
        s.outline = tokens.line();
    }
    s.rederive = tokens.rederive<DesktopPanelStyle>(
        [selected, accent](const DesktopLayoutTokens &t) { return surface(t, selected, accent); });
    return s;
}

DesktopPanelStyle DesktopPanelStyle::authInfoBox(const DesktopLayoutTokens &tokens, bool highlighted)
{
    DesktopPanelStyle s;
    s.shadow = Qt::transparent;
    s.fill = tokens.neutralSurfaceSoftColor();
    s.outline = highlighted ? withAlpha(tokens.primaryColor(), 0.24) : tokens.neutralLineColor(0.1);
    s.icon = highlighted ? tokens.primaryStrongColor() : tokens.neutralMutedColor();
    s.rederive = tokens.rederive<DesktopPanelStyle>(
        [highlighted](const DesktopLayoutTokens &t) { return authInfoBox(t, highlighted); });
    return s;
}

DesktopPanelStyle DesktopPanelStyle::dialogPanel(const DesktopLayoutTokens &tokens, std::optional<QColor> color)
{
    DesktopPanelStyle s;
    s.shadow = Qt::transparent;
    s.fill = color.value_or(DesktopLayoutTokens::surfaceMix(0.82));
    s.outline = tokens.line();
    s.rederive = tokens.rederive<DesktopPanelStyle>(
        [color](const DesktopLayoutTokens &t) { return dialogPanel(t, color); });
    return s;
}

DesktopPanelStyle DesktopPanelStyle::popupPanel(const DesktopLayoutTokens &tokens)
{
    DesktopPanelStyle s;
    s.fill = tokens.neutralBackgroundColor();
    s.outline = tokens.floatingPanelLineColor();
    s.radius = 10;
    s.shadow = tokens.popupShadowColor();
    s.rederive = tokens.rederive<DesktopPanelStyle>(&popupPanel);
    return s;
}

} // namespace tavrio
