#pragma once

#include <QColor>

class QPainter;
class QRectF;

namespace tavrio {

// A filled, rounded box with a border, as the team page's cards and headers
// paint them. A header draws only its bottom edge.
struct TeamBoxDecoration
{
    QColor fill;
    QColor border;
    int radius = 0;
    bool bottomBorderOnly = false;

    void paint(QPainter &painter, const QRectF &rect) const;
};

} // namespace tavrio
