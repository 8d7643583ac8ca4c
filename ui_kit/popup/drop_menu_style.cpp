/*
 * Maps AppColor's theme roles to the colours of drop-down menu panels and entries; the radii and
 * arrow size keep the struct's defaults.
 */
#include "ui_kit/popup/drop_menu_style.h"

namespace ui_kit {

DropMenuStyle DropMenuStyle::fromTheme(const AppColor &colors)
{
    DropMenuStyle s;
    s.cardBackground = colors.theme().surface;
    s.cardShadow = colors.theme().shadow;
    s.cardOutline = colors.theme().divider;
    s.highlight = withOpacity(colors.primary(), 0.2);
    s.text = colors.textColor();
    s.arrow = colors.textColor();
    s.arrowDisabled = colors.hintColor();
    return s;
}

} // namespace ui_kit
