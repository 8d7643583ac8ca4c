#pragma once

#include <Qt>

class QWidget;

namespace ui_kit {

// Gives `widget` the keyboard back as a dialog or popup closes, at once: the
// next key, typed before any turn of the event loop, already reaches it.
// `activate`: the closing window had the keyboard, so `widget`'s window
// becomes the toolkit's active window now and is asked for from the window
// system, which may answer later. Without it nothing is taken from another
// program; `widget` is only what its window gives the keyboard to when it is
// next activated. Nothing happens while another modal window holds the keys.
void giveKeyboardBack(QWidget *widget, bool activate, Qt::FocusReason reason = Qt::ActiveWindowFocusReason);

} // namespace ui_kit
