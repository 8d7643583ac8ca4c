/*
 * Derives the background, border and text colours of a badge from its tone and the current theme
 * tokens.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_badge_tone.h"

#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

namespace {

// Replaces the alpha instead of scaling it; the colour is a copy, so the token stays unchanged.
QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

EmployeeBadgeColors employeeBadgeColors(const DesktopLayoutTokens &t, EmployeeBadgeTone tone)
{
    switch (tone) {
    case EmployeeBadgeTone::primary:
    case EmployeeBadgeTone::good: return {t.primarySoft(), withAlpha(t.primaryColor(), 0.34), t.primaryStrongColor()};
    case EmployeeBadgeTone::muted: return {t.neutralSurfaceSoftColor(), t.line(), t.neutralMutedColor()};
    case EmployeeBadgeTone::folder:
        return {withAlpha(t.amberColor(), 0.12), withAlpha(t.amberColor(), 0.28), t.amberColor()};
    case EmployeeBadgeTone::warn:
        return {withAlpha(t.roseColor(), 0.12), withAlpha(t.roseColor(), 0.28), t.roseColor()};
    }
    // A value outside the enum gets three invalid colours.
    return {};
}

} // namespace tavrio
