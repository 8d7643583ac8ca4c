#pragma once

namespace ui_kit {

// Lets assistive tools see the kit's painted items (menu entries, toggles) as
// named controls that can be pressed. Safe to call more than once.
void installAccessibleItems();

} // namespace ui_kit
