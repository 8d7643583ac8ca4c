#pragma once

namespace tavrio {

// Registers the mobile search page and installs how the settings page opens the log viewer.
void registerMobileSearchPages();

} // namespace tavrio
