#pragma once

namespace tavrio {

// Registers the pages of the mobile shell: the main screen, settings and the AI team hub.
void registerMobileShellPages();

} // namespace tavrio
