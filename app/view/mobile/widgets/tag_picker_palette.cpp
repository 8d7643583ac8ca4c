#include "app/view/mobile/widgets/tag_picker_palette.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

namespace tavrio {

TagPickerPalette TagPickerPalette::of(TagPickerStyle style)
{
    const MobileKitStyle k = MobileKitStyle::current();
    TagPickerPalette p;
    p.surface = k.surface;
    p.outline = k.outlineVariant;
    p.accent = k.primary;
    p.onSurface = k.onSurface;
    p.onSurfaceVariant = k.onSurfaceVariant;
    p.field = MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.9 : 0.75);
    if (style == TagPickerStyle::Task) {
        // The task edit page's own palette is not built yet; until then the task
        // copy takes the theme's colours and keeps only its shape and sizes.
        p.floating = true;
        p.maxHeight = 560;
        p.unselectedWeight = QFont::Normal;
    }
    return p;
}

} // namespace tavrio
