#pragma once

namespace tavrio {

// Registers the route pages of a repository: its page and its search.
void registerMobileDocRepoPages();

} // namespace tavrio
