#pragma once

namespace tavrio {

// Installs the main screen's "消息" tab.
void registerMobileMessageTabPages();

} // namespace tavrio
