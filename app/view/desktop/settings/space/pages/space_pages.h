#pragma once

namespace tavrio {

// Registers the welcome page and the create-space page with the page registry.
void registerSpacePages();

} // namespace tavrio
