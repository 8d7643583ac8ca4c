#pragma once

namespace tavrio {

// The project list, detail and create pages and the project configuration page.
void registerMobileProjectPages();

} // namespace tavrio
