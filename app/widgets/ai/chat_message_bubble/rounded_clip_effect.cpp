#include "app/widgets/ai/chat_message_bubble/rounded_clip_effect.h"

#include "app/widgets/ai/typing_indicator/effect_painted_part.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace tavrio {

RoundedClipEffect::RoundedClipEffect(std::function<QPainterPath(const QRectF &)> path, QWidget *target)
    : QGraphicsEffect(target), _path(std::move(path)), _target(target)
{
}

void RoundedClipEffect::draw(QPainter *painter)
{
    if (!_target)
        return;
    // Only the part being painted goes through a picture: the card of a long
    // streamed reply is thousands of pixels tall and changes with every delta.
    const QRect part = effectPaintedPart(painter, _target);
    if (part.isEmpty())
        return;
    const QRectF all(_target->rect());
    const QPainterPath path = _path(all);
    // Away from the corners the path is the card's rectangle: the card draws
    // straight into the window, as without the effect.
    if (path.contains(QRectF(part))) {
        drawSource(painter);
        return;
    }
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    const QPixmap source = renderEffectPart(_target, part, ratio);
    QBrush brush(source);
    QTransform transform;
    transform.translate(part.left(), part.top());
    transform.scale(1 / ratio, 1 / ratio);
    brush.setTransform(transform);
    painter->save();
    painter->setClipRect(part, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(path);
    painter->restore();
}

} // namespace tavrio
