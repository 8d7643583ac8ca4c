#pragma once

namespace tavrio {

// The mobile space list, detail, key and server pages, and the LAN page.
void registerMobileSpacePages();

} // namespace tavrio
