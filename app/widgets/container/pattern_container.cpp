/*
 * Stores the pattern's type and style and requests a repaint when either is set; recording waits
 * until paintEvent() passes the current size to the cache.
 */
#include "app/widgets/container/pattern_container.h"

#include <QPainter>

namespace tavrio {

PatternContainer::PatternContainer(PatternType type, double cellSize, const PatternStyle &style, QWidget *parent)
    : QWidget(parent), _type(type), _cellSize(cellSize), _style(style)
{
}

void PatternContainer::setPattern(PatternType type)
{
    _type = type;
    update();
}

void PatternContainer::setStyle(const PatternStyle &style)
{
    _style = style;
    update();
}

void PatternContainer::paintEvent(QPaintEvent *)
{
    // On failure nothing is painted here, not even a background colour.
    if (!_cache.ensure(_type, _cellSize, _style, QSizeF(size())))
        return;
    QPainter painter(this);
    painter.setClipRect(QRectF(QPointF(0, 0), _cache.size()));
    painter.drawPicture(0, 0, _cache.picture());
}

} // namespace tavrio
