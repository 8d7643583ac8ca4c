#pragma once

namespace tavrio {

// Registers the mobile theme page.
void registerMobileThemePages();
// Lets the mobile settings page's theme rows open the theme sheet instead of the theme page.
void installMobileThemeSheetOpener();

} // namespace tavrio
