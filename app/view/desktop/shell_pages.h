#pragma once

namespace tavrio {

// Registers the pages the shell itself builds (the task list's cached
// controller hand-over) and the kit's placeholder page for routes without
// one. Later page owners register theirs the same way.
void registerShellPages();

// Fills in the views the kit's chrome opens (user popup, tag manager, global
// search); part of registerShellPages, and on its own for chrome shown
// without the router.
void registerKitViewOpeners();

} // namespace tavrio
