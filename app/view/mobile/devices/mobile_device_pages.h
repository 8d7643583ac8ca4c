#pragma once

namespace tavrio {

// The mobile device list and the remote file explorer.
void registerMobileDevicePages();

} // namespace tavrio
