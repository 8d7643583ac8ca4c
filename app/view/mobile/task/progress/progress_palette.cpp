/*
 * Maps the current theme's colour scheme to the page's roles, reading it afresh on each call, so a
 * widget that asks while painting picks up a changed theme at its next repaint.
 */
#include "app/view/mobile/task/progress/progress_palette.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "ui_kit/utils/app_color.h"

namespace tavrio {

ProgressPalette ProgressPalette::of()
{
    const AppColorScheme &s = AppTheme::current().scheme;
    ProgressPalette p;
    p.dark = s.dark;
    p.background = toQColor(s.background);
    p.surface = toQColor(s.dark ? s.surfaceContainerLowest : s.surface);
    // Translucent, so the result depends on the surface it is painted over.
    p.subtleFill = ui_kit::withOpacity(toQColor(s.surfaceContainerHighest), s.dark ? 0.46 : 0.48);
    p.text = toQColor(s.onSurface);
    p.muted = toQColor(s.onSurfaceVariant);
    p.border = ui_kit::withOpacity(toQColor(s.outline), s.dark ? 0.32 : 0.26);
    p.accent = toQColor(s.primary);
    // A tint of the accent itself, so the pair stays matched in any theme.
    p.accentFill = ui_kit::withOpacity(p.accent, 0.14);
    p.danger = toQColor(s.error);
    p.dangerFill = ui_kit::withOpacity(p.danger, 0.12);
    return p;
}

} // namespace tavrio
