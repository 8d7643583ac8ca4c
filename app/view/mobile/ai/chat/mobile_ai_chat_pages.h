#pragma once

namespace tavrio {

// The mobile chat with one AI employee.
void registerMobileAiChatPages();

} // namespace tavrio
