#include "app/widgets/ai/chat_message_bubble/rounded_clip_effect.h"

#include <QPainter>

namespace tavrio {

RoundedClipEffect::RoundedClipEffect(std::function<QPainterPath(const QRectF &)> path, QObject *parent)
    : QGraphicsEffect(parent), _path(std::move(path))
{
}

void RoundedClipEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset);
    if (source.isNull())
        return;
    const double ratio = source.devicePixelRatio();
    const QRectF bounds(QPointF(offset), QSizeF(source.width() / ratio, source.height() / ratio));
    QBrush brush(source);
    QTransform transform;
    transform.translate(offset.x(), offset.y());
    transform.scale(1 / ratio, 1 / ratio);
    brush.setTransform(transform);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(_path(boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates)).intersected(bounds)));
    painter->restore();
}

} // namespace tavrio
