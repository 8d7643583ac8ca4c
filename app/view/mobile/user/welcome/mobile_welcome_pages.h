#pragma once

namespace tavrio {

// Registers the mobile welcome, about, privacy and terms pages with the router.
void registerMobileWelcomePages();

} // namespace tavrio
