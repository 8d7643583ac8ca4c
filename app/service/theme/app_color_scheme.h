#pragma once

#include "app/service/theme/argb_color.h"

namespace tavrio {

// The 36 roles of the application colour scheme, in their fixed order.
#define TAVRIO_SCHEME_ROLES(X) \
    X(primary) X(onPrimary) X(primaryContainer) X(onPrimaryContainer) X(secondary) X(onSecondary) \
    X(secondaryContainer) X(onSecondaryContainer) X(tertiary) X(onTertiary) X(tertiaryContainer) X(onTertiaryContainer) \
    X(error) X(onError) X(errorContainer) X(onErrorContainer) X(surface) X(onSurface) \
    X(surfaceDim) X(surfaceBright) X(surfaceContainerLowest) X(surfaceContainerLow) X(surfaceContainer) X(surfaceContainerHigh) \
    X(surfaceContainerHighest) X(onSurfaceVariant) X(outline) X(outlineVariant) X(shadow) X(scrim) \
    X(inverseSurface) X(onInverseSurface) X(inversePrimary) X(background) X(onBackground) X(surfaceVariant)

struct AppColorScheme
{
    bool dark = false;
#define TAVRIO_SCHEME_FIELD(name) ArgbColor name;
    TAVRIO_SCHEME_ROLES(TAVRIO_SCHEME_FIELD)
#undef TAVRIO_SCHEME_FIELD
};

} // namespace tavrio
