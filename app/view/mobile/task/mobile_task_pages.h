#pragma once

namespace tavrio {

// Installs the notes page's task tab.
void registerMobileTaskPages();

} // namespace tavrio
