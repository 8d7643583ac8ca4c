/*
 * Keeps a QPicture of a pattern so that a paint can replay it instead of building the shapes
 * again. ensure() decides whether the recording still serves, record() replaces it together with
 * its size and inputs, and paintShapes() turns the geometry into painter calls.
 */
#include "app/widgets/container/pattern_cache.h"

#include "app/widgets/container/pattern_geometry.h"

#include <QPainter>

#include <cmath>

namespace tavrio {

bool PatternCache::ensure(PatternType type, double cellSize, const PatternStyle &style, const QSizeF &available)
{
    const double w = available.width();
    const double h = available.height();
    if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0) || !(h > 0))
        return false;
    const Inputs inputs{type, cellSize, style.background.rgba(), style.pattern.rgba()};
    if (_inputs == inputs && w <= _size.width() && h <= _size.height())
        return true;
    // Both sides grow, even when only one had to.
    const QSizeF next(std::max(_size.width(), w) * 1.5, std::max(_size.height(), h) * 1.5);
    // With 300 by 150 recorded and 310 by 100 asked for, the new recording measures 465 by 225.
    return record(type, cellSize, style, next);
}

bool PatternCache::record(PatternType type, double cellSize, const PatternStyle &style, const QSizeF &size)
{
    // A rejected cell size leaves the earlier picture, size and inputs as they were.
    if (!(cellSize > 0) || !std::isfinite(cellSize))
        return false;
    QPicture picture;
    QPainter painter(&picture);
    paintShapes(painter, type, cellSize, style, size);
    // Recording must be finished before the picture is copied.
    painter.end();
    _picture = picture;
    _size = size;
    _inputs = Inputs{type, cellSize, style.background.rgba(), style.pattern.rgba()};
    ++_recordings;
    return true;
}

void PatternCache::paintShapes(QPainter &painter, PatternType type, double cellSize, const PatternStyle &style,
                               const QSizeF &size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (const PatternShape &shape : patternShapes(type, cellSize, size)) {
        const QColor colour = shape.ink == PatternShape::Ink::pattern ? style.pattern : style.background;
        if (shape.filled) {
            painter.fillPath(shape.path, colour);
        } else {
            // Flat caps end a line exactly at its last point, and miter joins keep polygon corners
            // sharp.
            QPen pen(colour, shape.strokeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
            painter.strokePath(shape.path, pen);
        }
    }
}

} // namespace tavrio
