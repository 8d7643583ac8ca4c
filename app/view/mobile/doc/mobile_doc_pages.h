#pragma once

namespace tavrio {

// Installs the documents tab of the mobile home and registers its route page.
void registerMobileDocPages();

} // namespace tavrio
