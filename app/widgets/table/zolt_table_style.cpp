#include "app/widgets/table/zolt_table_style.h"

namespace tavrio {

namespace {

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}

} // namespace

ZoltTableStyle ZoltTableStyle::fromTokens(const DesktopLayoutTokens &tokens)
{
    ZoltTableStyle s;
    const bool dark = tokens.isDark();
    s.header = dark ? withAlpha(tokens.neutralSurfaceColor(), 0.5) : tokens.neutralSurfaceSoftColor();
    s.stripe = withAlpha(tokens.neutralSurfaceSoftColor(), 0.3);
    s.selected = withAlpha(tokens.primaryColor(), 0.1);
    s.hover = withAlpha(tokens.neutralSurfaceHoverColor(), dark ? 0.3 : 0.5);
    s.busy = withAlpha(tokens.neutralBackgroundColor(), 0.6);
    s.line = dark ? QColor::fromRgbF(1, 1, 1, 0.15) : QColor::fromRgbF(0, 0, 0, 0.25);
    s.text = tokens.neutralTextColor();
    s.headerText = withAlpha(tokens.neutralTextColor(), 0.87);
    s.primary = tokens.primaryColor();
    s.dropMarker = tokens.errorColor();
    s.scrollThumb = withAlpha(tokens.neutralMutedColor(), 0.55);
    s.font = tokens.dialogBodyStyle().font;
    s.headerCell = FilterHeaderStyle::fromTokens(tokens);
    s.headerCell.title = s.headerText;
    s.headerCell.border = s.line;
    // The header cells keep the table's own title and line colours.
    s.headerCell.rederive = tokens.rederive<FilterHeaderStyle>(
        [](const DesktopLayoutTokens &t) { return fromTokens(t).headerCell; });
    s.filterPopup = FilterContentStyle::fromTokens(tokens);
    s.rederive = tokens.rederive<ZoltTableStyle>(&fromTokens);
    return s;
}

} // namespace tavrio
