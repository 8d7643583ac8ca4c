#pragma once

namespace tavrio {

// Registers the account routes' pages with the page registry.
void registerAccountPages();

} // namespace tavrio
