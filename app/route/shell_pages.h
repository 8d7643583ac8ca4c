#pragma once

namespace tavrio {

// Registers the pages the shell itself builds: the task list's cached
// controller hand-over. Later page owners register theirs the same way.
void registerShellPages();

} // namespace tavrio
