/*
 * Maps the phone's current colour scheme onto the style struct of the shared click-to-edit box.
 * The colours are read once, when the function runs, so the result also carries a callback that
 * calls the same function again and returns a fresh style.
 */
#include "app/view/mobile/project/mobile_inline_editable_text_style.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

namespace tavrio {

InlineEditableTextStyle mobileInlineEditableTextStyle()
{
    const MobileKitStyle k = MobileKitStyle::current();
    InlineEditableTextStyle s;
    s.font = MobileKitStyle::font(14);
    // The dark scheme gets the lower opacity: 0.45 here and 0.6 for the open field, against 0.55
    // and 0.8 in the light one.
    s.fill = MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.45 : 0.55);
    s.outline = k.outlineVariant;
    s.focusedOutline = k.primary;
    s.text = k.onSurface;
    s.hint = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7);
    s.pencil = k.onSurfaceVariant;
    s.field = InlineEditableTextStyle::FieldColours{
        .base = MobileKitStyle::withOpacity(k.surfaceContainerHighest, k.dark ? 0.6 : 0.8),
        .text = k.onSurface,
        .placeholder = MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.7),
        .highlight = MobileKitStyle::withOpacity(k.primary, 0.3),
        .highlightedText = k.onSurface,
    };
    s.pencilSize = 16;
    s.radius = 10;
    // Built again from the phone's scheme after a theme change; the desktop tokens it is handed go unused.
    s.rederive = Rederive<InlineEditableTextStyle>(
        [](const DesktopLayoutTokens &) { return mobileInlineEditableTextStyle(); });
    return s;
}

} // namespace tavrio
