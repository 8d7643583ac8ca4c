#pragma once

namespace tavrio {

// Registers the mobile "me" page (also as the main screen's fourth tab), the
// profile page and the account pages with the router.
void registerMobileUserPages();

} // namespace tavrio
