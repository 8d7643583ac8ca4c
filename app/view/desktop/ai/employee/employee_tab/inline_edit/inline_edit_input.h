#pragma once

class QEvent;
class QFocusEvent;
class QWidget;

namespace tavrio::inline_edit_input {

// Gives `field` the focus on the next turn of the event loop, once it shows;
// a field gone or hidden by then is left alone.
void focusWhenShown(QWidget *field);
// Focus that goes to a popup (the field's own context menu) or another window
// is not the user leaving the field.
bool leavesField(const QFocusEvent *event);
// Takes a touch sequence on `control`, so no mouse click is made up from it:
// true for a touch event, with `tapped` set when the finger left inside.
bool takeTouch(const QWidget *control, QEvent *event, bool &tapped);

} // namespace tavrio::inline_edit_input
