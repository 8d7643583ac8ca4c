#pragma once

#include "app/service/theme/pattern_type.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QSizeF>

class QPainter;

namespace tavrio {

// One drawing step of an export background pattern in the grid colour taken
// at `opacity` (none: the colour's own).
struct NoteExportPatternShape
{
    QPainterPath path;
    bool filled = false;
    double strokeWidth = 0;
    std::optional<double> opacity;
};

// The patterns the image export offers: grid lines, checks, dots and stripes.
class NoteExportPattern final
{
public:
    static inline const QList<PatternType> kOffered{PatternType::grid, PatternType::checkered, PatternType::dots,
                                                    PatternType::horizontalStripes, PatternType::verticalStripes};

    // Nothing for a size or cell that is not a finite number above 0, or a
    // pattern the export does not offer.
    static QList<NoteExportPatternShape> shapes(PatternType type, double cellSize, const QSizeF &size);
    static void paint(QPainter &painter, PatternType type, double cellSize, const QSizeF &size, const QColor &colour);
};

} // namespace tavrio
