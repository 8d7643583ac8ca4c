/*
 * Turns a pattern type, a cell size and an area into drawing steps and paints them. shapes() works
 * the steps out without a painter; paint() then draws them in order, choosing fill or stroke and
 * the alpha of the ink. Dots are laid out here, while the other offered patterns take their paths
 * from patternShapes().
 */
#include "app/view/mobile/note/export/note_export_pattern.h"

#include "app/widgets/container/pattern_geometry.h"
#include "base/console.h"

#include <QPainter>

#include <cmath>

namespace tavrio {

namespace {

bool valid(double value)
{
    // isfinite also turns away NaN and infinity; the check above 0 keeps the divisions by the cell
    // size from dividing by zero.
    return std::isfinite(value) && value > 0;
}

QString sizeText(const QSizeF &size)
{
    return QStringLiteral("Size(%1, %2)").arg(size.width()).arg(size.height());
}

} // namespace

QList<NoteExportPatternShape> NoteExportPattern::shapes(PatternType type, double c, const QSizeF &size)
{
    QList<NoteExportPatternShape> out;
    const double w = size.width();
    const double h = size.height();
    if (!valid(w) || !valid(h) || !valid(c) || !kOffered.contains(type))
        return out;
    if (type == PatternType::dots) {
        // The page background's dots grow with the cell; these stay small and
        // keep to centres inside the area.
        const int rows = int(std::ceil(h / c));
        // Rounding up takes in a cut-off cell at the edge: an area of 100 × 45 with cell 20 gives
        // 3 rows and 5 columns.
        const int columns = int(std::ceil(w / c));
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const QPointF centre(j * c + c / 2, i * c + c / 2);
                // A centre right on the edge stays. With cell 20 the third row is at y = 50: kept
                // for a height of 50, skipped for 45.
                if (centre.x() > w || centre.y() > h)
                    continue;
                QPainterPath dot;
                dot.addEllipse(centre, 1.5, 1.5);
                // No opacity here, so a dot keeps the alpha of the colour given to paint().
                out << NoteExportPatternShape{dot, true, 0, std::nullopt};
            }
        }
        return out;
    }
    // Grid lines, checks and stripes follow the page background's geometry;
    // its background-coloured cells stay transparent here.
    const double opacity = type == PatternType::grid ? 0.3 : 0.1;
    for (const PatternShape &shape : patternShapes(type, c, size)) {
        if (shape.ink == PatternShape::Ink::background)
            continue;
        out << NoteExportPatternShape{shape.path, shape.filled, shape.filled ? 0 : 1.0, opacity};
    }
    return out;
}

void NoteExportPattern::paint(QPainter &painter, PatternType type, double cellSize, const QSizeF &size,
                              const QColor &colour)
{
    // shapes() would return nothing for these values as well; checking first puts the refusal in
    // the log.
    if (!valid(size.width()) || !valid(size.height()) || !valid(cellSize)) {
        base::printLine(QStringLiteral("_PatternPainter: Invalid size or cellSize. size=") + sizeText(size)
                        + QStringLiteral(", cellSize=") + QString::number(cellSize));
        return;
    }
    base::printLine(QStringLiteral("_PatternPainter: Painting pattern. patternType=") + patternName(type)
                    + QStringLiteral(", size=") + sizeText(size) + QStringLiteral(", cellSize=")
                    + QString::number(cellSize) + QStringLiteral(", gridColor=") + colour.name(QColor::HexArgb));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const NoteExportPatternShape &shape : shapes(type, cellSize, size)) {
        // A fresh copy per shape, because a set opacity replaces the alpha: a colour at 0.4 draws
        // grid lines at 0.3.
        QColor ink = colour;
        if (shape.opacity)
            ink.setAlphaF(*shape.opacity);
        if (shape.filled)
            painter.fillPath(shape.path, ink);
        else
            painter.strokePath(shape.path, QPen(ink, shape.strokeWidth));
    }
    painter.restore();
}

} // namespace tavrio
