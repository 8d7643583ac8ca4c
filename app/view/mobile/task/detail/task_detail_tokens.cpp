/*
 * Builds the detail page's palette and keeps the active one. A palette starts from base colours,
 * either the fixed light set or the app's colour scheme, and derive() then blends the card tones
 * from them. The active palette is the light set until bind() replaces it from the current theme;
 * widgets read it through current() as they paint, and nothing here asks them to repaint.
 */
#include "app/view/mobile/task/detail/task_detail_tokens.h"

#include "app/service/theme/app_color_scheme.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <algorithm>

namespace tavrio {

namespace {

// Fills the blended roles from the base ones.
void derive(TaskDetailPalette &p)
{
    using T = TaskDetailTokens;
    // Reads surface, line, primary, amber and the soft roles, so these must be set before the
    // call.
    p.appbar = T::withAlpha(p.surface, 0.96);
    // Alpha is blended too: with a primarySoft alpha of 0.12 over an opaque surface, a weight of
    // 0.20 gives 1 - 0.88 × 0.20 = 0.824, so the fill is slightly see-through.
    p.accentBg = T::mix(p.primarySoft, p.surface, 0.20);
    p.accentBorder = T::mix(p.primary, p.line, 0.26);
    p.doneBg = T::mix(p.primarySoft, p.surface, 0.24);
    p.doneBorder = T::mix(p.primary, p.line, 0.30);
    p.urgentBg = T::mix(p.amberSoft, p.surface, 0.18);
    p.urgentBorder = T::mix(p.amber, p.line, 0.32);
}

TaskDetailPalette &active()
{
    // Built on first use, so current() works even before the first bind().
    static TaskDetailPalette palette = TaskDetailPalette::light();
    return palette;
}

} // namespace

TaskDetailPalette TaskDetailPalette::light()
{
    using T = TaskDetailTokens;
    TaskDetailPalette p;
    // This form of fromRgb ignores the alpha byte, so six hex digits give an opaque colour.
    p.bg = QColor::fromRgb(0xF6F7F9);
    p.surface = QColor::fromRgb(0xFFFFFF);
    p.surfaceSoft = T::withAlpha(QColor::fromRgb(0xE3E5EA), 0.55);
    p.surfaceHover = T::withAlpha(QColor::fromRgb(0xE3E5EA), 0.35);
    p.text = QColor::fromRgb(0x1B1C1F);
    p.muted = QColor::fromRgb(0x5D6068);
    p.faint = T::withAlpha(p.muted, 0.62);
    p.line = T::withAlpha(QColor::fromRgb(0x757780), 0.22);
    p.primary = QColor::fromRgb(0x3F5BD8);
    p.primaryStrong = p.primary;
    p.primarySoft = T::withAlpha(p.primary, 0.12);
    p.amber = QColor::fromRgb(0xB7791F);
    p.amberSoft = T::withAlpha(p.amber, 0.14);
    p.danger = QColor::fromRgb(0xBA1A1A);
    p.dangerSoft = T::withAlpha(p.danger, 0.12);
    derive(p);
    return p;
}

TaskDetailPalette TaskDetailPalette::fromTheme(const AppColorScheme &s)
{
    using T = TaskDetailTokens;
    TaskDetailPalette p;
    p.bg = toQColor(s.background);
    p.surface = toQColor(s.dark ? s.surfaceContainerLowest : s.surface);
    p.surfaceSoft = T::withAlpha(toQColor(s.surfaceContainerHighest), s.dark ? 0.62 : 0.55);
    p.surfaceHover = T::withAlpha(toQColor(s.surfaceContainerHighest), 0.35);
    p.text = toQColor(s.onSurface);
    p.muted = toQColor(s.onSurfaceVariant);
    // Sets the alpha to 0.62 outright; it doesn't multiply the alpha already there.
    p.faint = T::withAlpha(p.muted, 0.62);
    p.line = T::withAlpha(toQColor(s.outline), s.dark ? 0.32 : 0.22);
    p.primary = toQColor(s.primary);
    p.primaryStrong = p.primary;
    p.primarySoft = T::withAlpha(p.primary, s.dark ? 0.18 : 0.12);
    // A scheme without a tertiary role leaves it fully transparent.
    const ArgbColor amber = s.tertiary.a() > 0 ? s.tertiary : s.secondary;
    p.amber = toQColor(amber);
    p.amberSoft = T::withAlpha(p.amber, s.dark ? 0.2 : 0.14);
    p.danger = toQColor(s.error);
    p.dangerSoft = T::withAlpha(p.danger, s.dark ? 0.18 : 0.12);
    // Has to stay last, after the base roles are filled in.
    derive(p);
    return p;
}

const TaskDetailPalette &TaskDetailTokens::bind()
{
    // Assigns in place, so references returned earlier stay valid and show the new colours.
    active() = TaskDetailPalette::fromTheme(AppTheme::current().scheme);
    return active();
}

const TaskDetailPalette &TaskDetailTokens::current()
{
    return active();
}

QColor TaskDetailTokens::mix(const QColor &a, const QColor &b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](float from, float to) { return from + (to - from) * float(t); };
    return QColor::fromRgbF(lerp(b.redF(), a.redF()), lerp(b.greenF(), a.greenF()), lerp(b.blueF(), a.blueF()),
                            lerp(b.alphaF(), a.alphaF()));
}

// The colour is taken by value, so the caller's own stays unchanged.
QColor TaskDetailTokens::withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return colour;
}

} // namespace tavrio
