/*
 * Derives the chat's colours from an application scheme and can write them back into one. `of`
 * picks one of three sets (neutral, dark with hues, light with hues) and then fills the fields
 * common to them. Some fields are computed from others, the accent above all, so the order of
 * assignments matters. `chatScheme` goes the other way: it copies a scheme and overwrites its
 * roles, so widgets that only know a scheme can take on the chat's look.
 */
#include "app/view/mobile/ai/chat/mobile_chat_palette.h"

#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"

#include <algorithm>

namespace tavrio::mobile {

namespace {

QColor rgb(QRgb value)
{
    return QColor::fromRgb(value);
}

// Replaces the alpha the colour had, it does not multiply it.
QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(a));
    return colour;
}

// Alpha comes first in ArgbColor and last in QColor's float calls; as all four are plain numbers,
// a swapped order would still compile.
ArgbColor toArgb(const QColor &c)
{
    return ArgbColor(c.alphaF(), c.redF(), c.greenF(), c.blueF());
}

// x at alpha 0.05 over the raised surface.
QColor over(const QColor &x, const QColor &base)
{
    // `mix` forces the result opaque. A base channel of 32 under an accent channel of 143 becomes
    // 32 + 111 * 0.05, about 38.
    return MobileChatPalette::mix(base, x, 0.05);
}

} // namespace

QColor MobileChatPalette::blend(const QColor &a, const QColor &b, double t)
{
    // t is the share of b: 0 gives a, 1 gives b. It is not clamped here, so a caller has to stay
    // within 0..1 or use `mix`.
    const auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    return QColor::fromRgbF(float(lerp(a.redF(), b.redF())), float(lerp(a.greenF(), b.greenF())),
                            float(lerp(a.blueF(), b.blueF())), float(lerp(a.alphaF(), b.alphaF())));
}

QColor MobileChatPalette::mix(const QColor &a, const QColor &b, double t)
{
    QColor c = blend(a, b, std::clamp(t, 0.0, 1.0));
    c.setAlphaF(1.0F);
    return c;
}

bool MobileChatPalette::isNeutral(const AppColorScheme &s)
{
    // HSL saturation is relative to lightness, so a very dark colour with a slight tint can count
    // as coloured: rgb 10, 10, 14 gives 4 / 24, about 0.17. One coloured role of the three is
    // enough to keep the theme's hues.
    const auto grey = [](const ArgbColor &c) { return toQColor(c).hslSaturationF() < kNeutralSaturation; };
    return grey(s.primary) && grey(s.secondary) && grey(s.tertiary);
}

MobileChatPalette MobileChatPalette::of(const AppColorScheme &s)
{
    MobileChatPalette p;
    p.dark = s.dark;
    p.neutral = isNeutral(s);
    const QColor primary = toQColor(s.primary);
    const QColor secondary = toQColor(s.secondary);
    const QColor tertiary = toQColor(s.tertiary);
    const QColor surface = toQColor(s.surface);
    // Neutral is tested before dark, so this branch has to serve both brightnesses itself. From
    // here on the scheme adds only its error colour and the hues of `presence`.
    if (p.neutral) {
        p.accent = p.dark ? rgb(0x8FC8D8) : rgb(0x111111);
        p.secondAccent = p.dark ? rgb(0x7EB7AE) : rgb(0x3A3A3D);
        p.thirdAccent = p.dark ? rgb(0xD6B98D) : rgb(0x000000);
        p.background = p.dark ? rgb(0x0B0D10) : rgb(0xF5F5F5);
        p.surface = p.dark ? rgb(0x161A1F) : rgb(0xFFFFFF);
        p.raisedSurface = p.dark ? rgb(0x20262D) : rgb(0xEAEAEB);
        p.text = p.dark ? rgb(0xF4F7F8) : rgb(0x151515);
        p.secondaryText = p.dark ? rgb(0xAEB9C0) : rgb(0x5E5E63);
        p.mutedText = p.dark ? rgb(0x76838B) : rgb(0x8D8D92);
        p.border = p.dark ? alpha(Qt::white, 0.1) : alpha(Qt::black, 0.08);
        p.accentSoft = alpha(p.accent, p.dark ? 0.12 : 0.08);
        p.shadow = alpha(Qt::black, p.dark ? 0.28 : 0.045);
    } else if (p.dark) {
        // The theme's hue is pulled towards a fixed tone: a red channel of 100 ends at 100 + (143
        // - 100) * 0.62, about 127. `accentSoft` below reads the result, so the accent has to be
        // set first.
        p.accent = blend(primary, rgb(0x8FC8D8), 0.62);
        p.secondAccent = blend(secondary, rgb(0x7EB7AE), 0.56);
        p.thirdAccent = blend(tertiary, rgb(0xD6B98D), 0.46);
        p.background = rgb(0x0D1115);
        p.surface = rgb(0x171D23);
        p.raisedSurface = rgb(0x202833);
        p.text = rgb(0xE7EDF0);
        p.secondaryText = rgb(0xA8B4BE);
        p.mutedText = rgb(0x74818A);
        p.border = alpha(Qt::white, 0.06);
        p.accentSoft = alpha(p.accent, 0.12);
        p.shadow = alpha(Qt::black, 0.28);
    } else {
        p.accent = primary;
        p.secondAccent = secondary;
        p.thirdAccent = tertiary;
        // Three parts surface to seven of the lowest container, then a trace of accent; it reads
        // `p.accent`, which must already be set.
        p.background = mix(mix(toQColor(s.surfaceContainerLowest), surface, 0.3), p.accent, 0.016);
        p.surface = surface;
        p.raisedSurface = mix(surface, p.accent, 0.035);
        p.text = toQColor(s.onSurface);
        p.secondaryText = toQColor(s.onSurfaceVariant);
        p.mutedText = toQColor(s.outline);
        p.border = alpha(rgb(0x111827), 0.045);
        p.accentSoft = alpha(p.accent, 0.1);
        p.shadow = alpha(Qt::black, 0.03);
    }
    // Follows the dark flag alone, whatever the lightness of the accent.
    p.onAccent = p.dark ? rgb(0x071013) : QColor(Qt::white);
    p.error = toQColor(s.error);
    p.errorSoft = alpha(p.error, p.dark ? 0.16 : 0.09);
    // The scheme's own hues, not the accents.
    p.presence = blend(primary, secondary, p.dark ? 0.62 : 0.54);
    return p;
}

MobileChatPalette MobileChatPalette::current()
{
    // Derived anew on each call; a palette kept by a caller does not follow a later theme switch.
    return of(AppTheme::current().scheme);
}

QColor MobileChatPalette::primaryGradientEnd() const
{
    // The neutral set ends in a fixed grey instead of a mix of its accents.
    if (neutral)
        return dark ? rgb(0xBDBDC2) : rgb(0x343438);
    return mix(accent, thirdAccent, dark ? 0.52 : 0.42);
}

AppColorScheme MobileChatPalette::chatScheme(const AppColorScheme &base) const
{
    // Roles not assigned below keep the base's values.
    AppColorScheme s = base;
    s.primary = toArgb(accent);
    // The containers are opaque tints of the raised surface, unlike the translucent `accentSoft`.
    s.primaryContainer = toArgb(over(accent, raisedSurface));
    s.onPrimaryContainer = toArgb(text);
    s.onPrimary = toArgb(onAccent);
    s.secondary = toArgb(secondAccent);
    s.secondaryContainer = toArgb(over(secondAccent, raisedSurface));
    s.onSecondaryContainer = toArgb(text);
    s.tertiary = toArgb(thirdAccent);
    s.tertiaryContainer = toArgb(over(thirdAccent, raisedSurface));
    s.onTertiaryContainer = toArgb(text);
    s.surface = toArgb(surface);
    // Five container levels share three colours: background, surface and raised surface.
    s.surfaceContainerLowest = toArgb(background);
    s.surfaceContainerLow = toArgb(surface);
    s.surfaceContainer = toArgb(surface);
    s.surfaceContainerHigh = toArgb(raisedSurface);
    s.surfaceContainerHighest = toArgb(raisedSurface);
    s.onSurface = toArgb(text);
    s.onSurfaceVariant = toArgb(secondaryText);
    s.outline = toArgb(mutedText);
    // `border`, `errorSoft` and `shadow` carry their alpha into the scheme, so these roles are
    // translucent and depend on what they are drawn over.
    s.outlineVariant = toArgb(border);
    s.error = toArgb(error);
    s.errorContainer = toArgb(errorSoft);
    s.shadow = toArgb(shadow);
    return s;
}

} // namespace tavrio::mobile
