#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio {
class MobileText;
}

namespace tavrio::work_fields {

// Strikes a done title through. Drawn over the text, as the font's own
// strike-out is lost where a fallback font draws the Chinese glyphs.
void strikeThrough(MobileText *text);

// A one-line title field over the page background with an underline.
QLineEdit *titleField(const QString &text, const QString &hint, double pixels = 20);
// A filled multi-line field; `maxLines` 0 lets it take the room it is given.
QPlainTextEdit *textArea(const QString &text, const QString &hint, int maxLines, double pixels = 14);

} // namespace tavrio::work_fields
