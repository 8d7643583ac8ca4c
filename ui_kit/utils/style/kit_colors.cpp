/*
 * Builds the default palette once, on first call, and returns a reference that stays valid until
 * program exit.
 */
#include "ui_kit/utils/style/kit_colors.h"

namespace ui_kit {

const KitColors &defaultKitColors()
{
    // Values match KitColors fields by position, as ARGB.
    static const KitColors colors{
        QColor::fromRgba(0xFF2196F3),
        QColor::fromRgba(0x661F1F1F), // the theme's divider grey at 40 %
        QColor::fromRgba(0xFF9E9E9E),
        QColor::fromRgba(0xFF191919),
        QColor::fromRgba(0xFFFFFFFF),
    };
    return colors;
}

} // namespace ui_kit
