#pragma once

#include <QColor>
#include <QLabel>

namespace tavrio::work_popups {

// A label of one pixel size, weight and colour.
QLabel *makeLabel(const QString &text, int pixelSize, QFont::Weight weight, const QColor &colour,
                  QWidget *parent = nullptr);
// A Material glyph drawn as a label.
QLabel *makeGlyph(const QString &name, int pixelSize, const QColor &colour, QWidget *parent = nullptr);
// A label painted on a rounded tinted background.
QLabel *makePill(const QString &text, int pixelSize, const QColor &foreground, const QColor &background,
                 QWidget *parent = nullptr);

} // namespace tavrio::work_popups
