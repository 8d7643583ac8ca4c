#pragma once

#include "app/service/theme/pattern_type.h"

#include <QList>
#include <QPainterPath>
#include <QSizeF>

namespace tavrio {

// One drawing operation of a pattern: a path filled or stroked, in the
// pattern colour or the background colour.
struct PatternShape
{
    enum class Ink { pattern, background };
    QPainterPath path;
    Ink ink = Ink::pattern;
    bool filled = false;
    double strokeWidth = 0;
};

// Everything a pattern draws over an area of `size` with cells of `cellSize`,
// in drawing order. Cells start at the top-left; those at the right and
// bottom edges may reach past the area.
QList<PatternShape> patternShapes(PatternType type, double cellSize, const QSizeF &size);

} // namespace tavrio
