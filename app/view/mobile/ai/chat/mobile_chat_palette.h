#pragma once

#include "app/service/theme/app_color_scheme.h"

#include <QColor>

namespace tavrio::mobile {

// The mobile chat's own colours, derived from the application's scheme: a
// coloured theme keeps its hues, a monochrome one (primary, secondary and
// tertiary all nearly grey) gets a fixed neutral set.
struct MobileChatPalette
{
    static constexpr double kNeutralSaturation = 0.12;

    bool dark = false;
    bool neutral = false;
    QColor accent;
    QColor secondAccent;
    QColor thirdAccent;
    QColor background;
    QColor surface;
    QColor raisedSurface;
    QColor text;
    QColor secondaryText;
    QColor mutedText;
    QColor border;
    QColor accentSoft;
    QColor onAccent;
    QColor error;
    QColor errorSoft;
    QColor presence;
    QColor shadow;

    static MobileChatPalette of(const AppColorScheme &scheme);
    static MobileChatPalette current();
    static bool isNeutral(const AppColorScheme &scheme);

    // The second colour of the accent gradient (send button, badges).
    QColor primaryGradientEnd() const;
    // The application's scheme with the chat's roles put in.
    AppColorScheme chatScheme(const AppColorScheme &base) const;

    // Linear interpolation, alpha included.
    static QColor blend(const QColor &a, const QColor &b, double t);
    // Blend with t clamped to 0..1, made fully opaque.
    static QColor mix(const QColor &a, const QColor &b, double t);
};

} // namespace tavrio::mobile
