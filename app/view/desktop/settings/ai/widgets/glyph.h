#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

namespace tavrio::ai_glyph {

// The Material icon font at a pixel size; icon names are its ligatures.
QFont font(int pixels);
QIcon icon(const QString &name, int pixels, const QColor &colour);
QLabel *label(const QString &name, int pixels, const QColor &colour, QWidget *parent = nullptr);

} // namespace tavrio::ai_glyph
