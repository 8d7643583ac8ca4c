#include "app/widgets/table/table_scroll_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

#include <QStyle>

#include <algorithm>

namespace tavrio {

TableScrollBar::TableScrollBar(Qt::Orientation orientation, QColor thumb, int thickness, QWidget *parent)
    : QScrollBar(orientation, parent), _thumb(std::move(thumb)), _thickness(thickness)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setCursor(Qt::ArrowCursor);
}

QRect TableScrollBar::thumbRect() const
{
    if (maximum() <= minimum())
        return {};
    // The style's slider rectangle, so what is drawn is what takes the drag.
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    if (orientation() == Qt::Horizontal) {
        const int across = std::min(_thickness, height());
        return {slider.left(), (height() - across) / 2, slider.width(), across};
    }
    const int across = std::min(_thickness, width());
    return {(width() - across) / 2, slider.top(), across, slider.height()};
}

void TableScrollBar::setThumbColour(const QColor &thumb)
{
    _thumb = thumb;
    update();
}

void TableScrollBar::paintEvent(QPaintEvent *)
{
    const QRect thumb = thumbRect();
    if (thumb.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double radius = std::min(thumb.width(), thumb.height()) / 2.0;
    path.addRoundedRect(QRectF(thumb), radius, radius);
    p.fillPath(path, _thumb);
}

} // namespace tavrio
