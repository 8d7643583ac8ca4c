#pragma once

#include "app/service/theme/argb_color.h"

namespace tavrio {

// The 24 colour roles of a mobile palette, in their fixed order.
#define TAVRIO_MOBILE_PALETTE_ROLES(X) \
    X(bg) X(surface) X(surfaceRaised) X(surfaceSoft) X(surfaceHover) X(text) X(muted) X(faint) X(line) \
    X(primary) X(primaryStrong) X(primarySoft) X(onPrimary) X(blue) X(blueSoft) X(amber) X(amberSoft) \
    X(violet) X(violetSoft) X(rose) X(roseSoft) X(danger) X(dangerSoft) X(onDanger)

struct MobileThemePalette
{
#define TAVRIO_ROLE_FIELD(name) ArgbColor name;
    TAVRIO_MOBILE_PALETTE_ROLES(TAVRIO_ROLE_FIELD)
#undef TAVRIO_ROLE_FIELD
};

} // namespace tavrio
