#pragma once

class QWidget;

namespace ui_kit {

// A control a person types text into: an editable line, a text area, or a
// widget that keeps its own caret (the block editor).
bool isTextEntry(const QWidget *widget);

// Where the keyboard goes as a dialog or panel opens: a text field the dialog
// gave it to, else its first text field as a person reads it (rows from the
// top, each from the left); without one, the control the dialog chose. None:
// the dialog holds the keyboard itself, so a Space or an Enter closes nothing
// and Tab enters its controls. The toolkit on its own gives a new window's
// keyboard to its first control made, which in a framed dialog is 关闭.
QWidget *openingFocus(QWidget *dialog, QWidget *chosen);

} // namespace ui_kit
