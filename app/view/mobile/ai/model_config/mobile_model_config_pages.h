#pragma once

namespace tavrio {

// The mobile model configuration page.
void registerMobileModelConfigPages();

} // namespace tavrio
