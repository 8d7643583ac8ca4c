#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPlainTextEdit;

namespace tavrio::inline_text_layout {

// Lines of `text` wrapped to `width`, each `lineHeight` high; with `maxLines`
// above 0 the last kept line ends in an ellipsis when text was left over.
struct Line
{
    QString text;
    double naturalWidth = 0;
};
QList<Line> wrap(const QString &text, const QFont &font, double width, int maxLines);
// The pixel height of one line: the font's own, or `factor` times its size.
int lineHeight(const QFont &font, double factor);
// Draws the lines from the top left of `box`, each vertically centred in its line.
void draw(QPainter &painter, const QList<Line> &lines, const QRectF &box, int lineHeight);
// The height of a text area that shows `lines` lines of `font`, its margins and frame included.
int editorHeight(const QPlainTextEdit &area, const QFont &font, int lines);

} // namespace tavrio::inline_text_layout
