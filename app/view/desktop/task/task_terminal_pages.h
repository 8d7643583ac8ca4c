#pragma once

namespace tavrio {

// The statistics page and the terminal pages in the page registry, the
// pinned terminal list behind NavigationHelper::navigateToTerminalList, and
// the timed task's panel the status bar's timer opens.
void registerTaskTerminalPages();

} // namespace tavrio
