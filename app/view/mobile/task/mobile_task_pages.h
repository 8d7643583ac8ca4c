#pragma once

namespace tavrio {

// Installs the notes page's task tab and registers the task pages.
void registerMobileTaskPages();

} // namespace tavrio
