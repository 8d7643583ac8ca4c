#pragma once

namespace tavrio {

// Registers the mobile space-creation wizard with the router.
void registerMobileSpaceCreatePages();

} // namespace tavrio
