#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

namespace tavrio {

// Material icon font glyphs; icon names are its ligatures.
namespace WizardGlyph {

QLabel *label(const QString &name, int pixels, const QColor &colour, QWidget *parent = nullptr);
void paint(QPainter &painter, const QRectF &box, const QString &name, int pixels, const QColor &colour);

} // namespace WizardGlyph

} // namespace tavrio
