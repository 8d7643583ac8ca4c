#pragma once

namespace tavrio {

// Gives employee chats the real model picker over the current space.
void installChatSelectors();

} // namespace tavrio
