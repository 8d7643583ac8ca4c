#pragma once

#include "app/service/theme/pattern_type.h"
#include "app/theme/pattern_style.h"

#include <QPicture>
#include <QSizeF>

#include <optional>

namespace tavrio {

// The recorded picture of one pattern container. It records again only when
// the inputs change or the area outgrows it, and then grows to 1.5 times the
// larger of the old and new sizes, so resizing a window rarely records.
class PatternCache final
{
public:
    // False (and nothing recorded) for an area that is not finite and positive.
    bool ensure(PatternType type, double cellSize, const PatternStyle &style, const QSizeF &available);
    bool record(PatternType type, double cellSize, const PatternStyle &style, const QSizeF &size);

    const QPicture &picture() const { return _picture; }
    QSizeF size() const { return _size; }
    int recordings() const { return _recordings; }

    static void paintShapes(QPainter &painter, PatternType type, double cellSize, const PatternStyle &style,
                            const QSizeF &size);

private:
    struct Inputs
    {
        PatternType type;
        double cellSize;
        QRgb background;
        QRgb pattern;
        bool operator==(const Inputs &) const = default;
    };

    QPicture _picture;
    QSizeF _size;
    std::optional<Inputs> _inputs;
    int _recordings = 0;
};

} // namespace tavrio
