#pragma once

class QFont;
class QPushButton;
class QWidget;

namespace ui_kit {

// Dialog controls in the look of the app's dialogs. The widgets are only
// marked ("tavrioVariant"); the application's style paints the marks from
// its design tokens, so the kit needs nothing of the app.
enum class DialogButtonRole { primary, secondary };

void styleDialogButton(QPushButton *button, DialogButtonRole role);
// A text field or text area: rounded, outlined, the accent outline on focus.
void styleDialogField(QWidget *field);
// The dialog title: 16 pixels, semi-bold.
void styleDialogTitle(QWidget *label);

} // namespace ui_kit
