#pragma once

namespace tavrio {

// Gives employee chats the real model and project pickers over the current space.
void installChatSelectors();

} // namespace tavrio
