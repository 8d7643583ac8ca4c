#pragma once

#include <QList>

class QWidget;

namespace ui_kit {

// A control a person types text into: an editable line, a text area, or a
// widget that keeps its own caret (the block editor).
bool isTextEntry(const QWidget *widget);

// Where the keyboard goes as a dialog or panel opens: a text field the dialog
// gave it to, else its first text field still to fill as a person reads it
// (all filled, the first); without one,
// the control the dialog chose. None: the dialog holds the keyboard itself,
// so a Space or an Enter closes nothing and Tab enters its controls. The
// toolkit on its own gives a new window's keyboard to its first control
// made, which in a framed dialog is 关闭.
QWidget *openingFocus(QWidget *dialog, QWidget *chosen);

// Gives `dialog` the keyboard as openingFocus says, or to the dialog itself;
// for a dialog's showEvent.
void focusAsItOpens(QWidget *dialog);

// The controls of `container` that Tab reaches, as a person reads them: its
// parts from the top down and, side by side, from the left, each part read
// whole before the next; a scrolling area around controls is not one itself.
QList<QWidget *> readingOrder(QWidget *container);

// Tab (`next`) or Shift+Tab in `container` in reading order, round to the
// start; the control reached is scrolled into sight. The toolkit follows
// the order the controls were made in, which puts a dialog's buttons before
// the fields a later build adds above them. False when it has no control.
bool focusAsRead(QWidget *container, bool next);

} // namespace ui_kit
