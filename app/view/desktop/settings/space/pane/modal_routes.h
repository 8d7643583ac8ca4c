#pragma once

namespace tavrio {

// The open modal windows stand for the routes above the first one: the
// settings window and the dialogs over it. Closes up to `attempts` of them,
// topmost first; the main window is never one. Every attempt is made, each
// on its own, and a failed one is printed. Answers how many were closed.
int popModalRoutes(int attempts);

} // namespace tavrio
