#pragma once

#include "app/service/theme/argb_color.h"

namespace tavrio {

// The 26 colour roles every desktop view is painted from, in their fixed order.
#define TAVRIO_DESKTOP_PALETTE_ROLES(X) \
    X(bg) X(surface) X(surfaceRaised) X(surfaceSoft) X(surfaceHover) X(surfacePressed) X(text) X(muted) X(faint) \
    X(line) X(popupShadow) X(primary) X(primaryStrong) X(primarySoft) X(onPrimary) X(blue) X(blueSoft) X(amber) \
    X(amberSoft) X(violet) X(violetSoft) X(rose) X(roseSoft) X(danger) X(dangerSoft) X(onDanger)

struct DesktopThemePalette
{
#define TAVRIO_ROLE_FIELD(name) ArgbColor name;
    TAVRIO_DESKTOP_PALETTE_ROLES(TAVRIO_ROLE_FIELD)
#undef TAVRIO_ROLE_FIELD

    // Every role from this palette's colour towards the other's by t.
    DesktopThemePalette lerp(const DesktopThemePalette &other, double t) const;
};

} // namespace tavrio
