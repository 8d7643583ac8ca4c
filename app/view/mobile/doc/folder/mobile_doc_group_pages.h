#pragma once

namespace tavrio {

// Registers the mobile folder page behind "/mobile/doc/group/:docGroupId".
void registerMobileDocGroupPages();

} // namespace tavrio
