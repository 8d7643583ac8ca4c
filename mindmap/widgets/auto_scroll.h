#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

namespace mindmap {

// The edge band in which a held pointer scrolls the canvas.
inline double autoScrollMargin(QSizeF view) { return std::min(0.1 * std::min(view.width(), view.height()), 80.0); }

// Where one axis scrolls to for a pointer at `at` (canvas coordinates) on a
// canvas `length` long; none while the pointer is outside both margins.
inline std::optional<double> autoScrollTarget(double at, double length, double margin, double current,
                                              double minExtent, double maxExtent)
{
    std::optional<double> target;
    if (at < margin)
        target = std::max(current - std::min(2 * (margin - at), 300.0), minExtent);
    if (at > length - margin)
        target = std::min(current + std::min(2 * (at - (length - margin)), 300.0), maxExtent);
    return target;
}

// Control+wheel: a delta >= 0 zooms out, a negative one zooms in.
inline double zoomedScale(double scale, double wheelDelta)
{
    if (wheelDelta < 0)
        return std::min(scale + 0.1, 4.0);
    return std::max(scale - 0.1, 0.4);
}

} // namespace mindmap
