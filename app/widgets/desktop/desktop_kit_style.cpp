#include "app/widgets/desktop/desktop_kit_style.h"

#include "app/service/theme/theme_service_impl.h"

#include <QPainter>

namespace tavrio {

namespace desktop_kit {

QFont font(const QFont &base, double pixels, int weight, double letterSpacing)
{
    QFont f(base);
    f.setPixelSize(qMax(1, qRound(pixels)));
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

double themeFontScale()
{
    const double size = ThemeServiceImpl::instance().fontSize();
    return size > 0 ? size / 16.0 : 1.0;
}

void drawGlyph(QPainter &painter, const QRectF &box, const QString &glyph, int pixels, const QColor &colour)
{
    if (glyph.isEmpty())
        return;
    QFont icon(kIconFamily);
    icon.setPixelSize(pixels);
    painter.save();
    painter.setFont(icon);
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, glyph);
    painter.restore();
}

} // namespace desktop_kit

using desktop_kit::font;
using desktop_kit::withAlpha;

namespace {

// A base font equal to the application's own follows the application font.
template <class Style>
Rederive<Style> again(const DesktopLayoutTokens &tokens, const QFont &base,
                      Style (*build)(const DesktopLayoutTokens &, const QFont &))
{
    const bool plain = base == QFont();
    return tokens.rederive<Style>(
        [build, base, plain](const DesktopLayoutTokens &t) { return build(t, plain ? QFont() : base); });
}

} // namespace

DesktopAuthStyle DesktopAuthStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base)
{
    DesktopAuthStyle s;
    s.background = tokens.neutralBackgroundColor();
    s.cardFill = tokens.neutralSurfaceRaisedColor();
    s.cardOutline = tokens.neutralLineColor(0.1);
    // The line colour's base is black in light mode and white in dark; the
    // card's shadow is black in both.
    s.cardShadow = withAlpha(DesktopLayoutTokens::neutralLineColorForBrightness(false), tokens.isDark() ? 0.28 : 0.08);
    s.iconBoxFill = tokens.neutralSurfaceSoftColor();
    s.iconBoxOutline = tokens.neutralLineColor(0.1);
    s.icon = tokens.primaryStrongColor();
    s.title = tokens.neutralTextColor();
    s.subtitle = tokens.neutralMutedColor();
    s.label = tokens.neutralTextColor();
    s.spinner = tokens.onPrimaryColor();
    s.titleFont = font(base, 24, 800);
    s.subtitleFont = font(base, 13, 400);
    s.labelFont = font(base, 13, 700);
    s.buttonFont = font(base, 14, 700);
    s.primaryButton = tokens.primaryButtonStyle();
    s.linkButton = tokens.secondaryButtonStyle();
    s.rederive = again(tokens, base, &fromTokens);
    return s;
}

DesktopToolbarStyle DesktopToolbarStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base)
{
    DesktopToolbarStyle s;
    s.title = tokens.textColor();
    s.subtitle = tokens.mutedColor();
    s.titleFont = font(base, 15, 800);
    s.subtitleFont = font(base, 12, 400);
    s.rederive = again(tokens, base, &fromTokens);
    return s;
}

DesktopEmptyStateStyle DesktopEmptyStateStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base)
{
    DesktopEmptyStateStyle s;
    s.iconBoxFill = tokens.surfaceSoftColor();
    s.iconBoxOutline = tokens.line();
    s.icon = tokens.faintColor();
    s.title = tokens.textColor();
    s.subtitle = tokens.mutedColor();
    s.titleFont = font(base, 14, 700);
    s.subtitleFont = font(base, 12, 400);
    s.rederive = again(tokens, base, &fromTokens);
    return s;
}

DesktopSegmentedNavStyle DesktopSegmentedNavStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base,
                                                              double fontScale)
{
    DesktopSegmentedNavStyle s;
    s.fill = tokens.surfaceSoftColor();
    s.outline = tokens.line();
    s.selectedItemFill = tokens.surfaceColor();
    s.selectedForeground = tokens.primaryStrongColor();
    s.foreground = tokens.mutedColor();
    s.focusRing = withAlpha(tokens.primaryColor(), 0.52);
    // The text theme's label-medium: 12 px with 0.5 letter spacing at the default size.
    s.labelFont = font(base, 12 * fontScale, 500, 0.5);
    s.iconFont = QFont(desktop_kit::kIconFamily);
    s.iconFont.setPixelSize(kIconSize);
    // A scale that was the theme's follows the theme's.
    const bool plain = base == QFont(), themed = fontScale == desktop_kit::themeFontScale();
    s.rederive = tokens.rederive<DesktopSegmentedNavStyle>(
        [base, plain, fontScale, themed](const DesktopLayoutTokens &t) {
        return fromTokens(t, plain ? QFont() : base, themed ? desktop_kit::themeFontScale() : fontScale);
    });
    return s;
}

DesktopSidebarStyle DesktopSidebarStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base)
{
    DesktopSidebarStyle s;
    s.label = tokens.faintColor();
    s.divider = tokens.line();
    s.labelFont = font(base, 11, 700);
    s.rederive = again(tokens, base, &fromTokens);
    return s;
}

FilterChipStyle FilterChipStyle::fromTokens(const DesktopLayoutTokens &tokens, const QFont &base)
{
    FilterChipStyle s;
    s.selectedFill = tokens.primarySoft(0.12);
    s.selectedOutline = withAlpha(tokens.primaryColor(), 0.52);
    s.outline = tokens.neutralLineColor(0.08);
    s.selectedText = tokens.primaryStrongColor();
    s.text = tokens.neutralMutedColor();
    s.focusRing = withAlpha(tokens.primaryColor(), 0.52);
    s.selectedFont = desktop_kit::font(base, 12, 700);
    s.font = desktop_kit::font(base, 12, 500);
    s.rederive = again(tokens, base, &fromTokens);
    return s;
}

} // namespace tavrio
