#pragma once

namespace tavrio::mobile {

// The page that shows one chat message in full.
void registerFullContentPages();

} // namespace tavrio::mobile
