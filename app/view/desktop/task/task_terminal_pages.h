#pragma once

namespace tavrio {

// The statistics page and the terminal pages in the page registry, and the
// pinned terminal list behind NavigationHelper::navigateToTerminalList.
void registerTaskTerminalPages();

} // namespace tavrio
