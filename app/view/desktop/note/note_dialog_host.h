#pragma once

class QWidget;

namespace tavrio {

class DesktopDialogHost;

// Opens `dialog` in a desktop dialog host over `context` without waiting; the
// host goes when the dialog ends.
DesktopDialogHost *openNoteDialog(QWidget *context, QWidget *dialog, bool barrierDismissible = true);
// Ends the dialog host that holds `widget`, if any.
void closeNoteDialogOf(QWidget *widget);

} // namespace tavrio
