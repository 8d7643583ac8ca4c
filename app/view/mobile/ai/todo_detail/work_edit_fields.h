#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace tavrio::work_fields {

// A one-line title field over the page background with an underline.
QLineEdit *titleField(const QString &text, const QString &hint, double pixels = 20);
// A filled multi-line field; `maxLines` 0 lets it take the room it is given.
QPlainTextEdit *textArea(const QString &text, const QString &hint, int maxLines, double pixels = 14);

} // namespace tavrio::work_fields
