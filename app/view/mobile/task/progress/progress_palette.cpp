#include "app/view/mobile/task/progress/progress_palette.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

namespace tavrio {

namespace {
QColor at(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}
} // namespace

ProgressPalette ProgressPalette::of()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    ProgressPalette p;
    p.dark = s.dark;
    p.background = toQColor(s.background);
    p.surface = toQColor(s.dark ? s.surfaceContainerLowest : s.surface);
    p.subtleFill = at(toQColor(s.surfaceContainerHighest), s.dark ? 0.46 : 0.48);
    p.text = toQColor(s.onSurface);
    p.muted = toQColor(s.onSurfaceVariant);
    p.border = at(toQColor(s.outline), s.dark ? 0.32 : 0.26);
    p.accent = toQColor(s.primary);
    p.accentFill = at(p.accent, 0.14);
    p.danger = toQColor(s.error);
    p.dangerFill = at(p.danger, 0.12);
    return p;
}

} // namespace tavrio
