#pragma once

namespace tavrio {

// The mobile employee list, creation and detail pages.
void registerMobileEmployeePages();

} // namespace tavrio
