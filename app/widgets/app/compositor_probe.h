#pragma once

namespace tavrio {

// Whether the window system blends translucent windows: on X11 a compositing
// manager owns the _NET_WM_CM_S<screen> selection; Wayland, Windows and macOS
// always compose. Without one, a translucent window shows black or nothing.
bool windowSystemComposites();

} // namespace tavrio
