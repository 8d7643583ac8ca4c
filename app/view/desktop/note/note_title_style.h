#pragma once

class QLineEdit;
class QObject;

namespace tavrio {

class ZoltRichContentController;

// The title line above a note's blocks: frameless, 28 px semi-bold on a clear ground.
void styleNoteTitle(QLineEdit &title);
// Typing in `title` saves it unless the note is read-only; `context` bounds the link.
void saveNoteTitleOnEdit(QLineEdit &title, QObject *context, ZoltRichContentController &controller);

} // namespace tavrio
