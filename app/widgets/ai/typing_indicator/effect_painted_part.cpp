/*
 * Lets a graphics effect work on just the exposed part of a widget: one function finds that part,
 * the others render it into a transparent picture.
 */
#include "app/widgets/ai/typing_indicator/effect_painted_part.h"

#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace tavrio {

QRect effectPaintedPart(QPainter *painter, const QWidget *widget)
{
    const QRect all = widget->rect();
    QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    if (!engine)
        return all;
    // Qt sets the exposed region as the engine's system clip, in device pixels.
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return all;
    // Maps back from device pixels: at a plain scale of 2, a clip of 600x100 at y 200 becomes
    // 300x50 at y 100. The extra pixel on each side covers rounding, and the intersection keeps it
    // inside the widget.
    return painter->deviceTransform()
        .inverted()
        .mapRect(QRectF(clip.boundingRect()))
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1)
        .intersected(all);
}

QPixmap renderEffectPart(QWidget *widget, const QRect &part, qreal ratio)
{
    QPixmap picture(part.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(part), QWidget::DrawChildren);
    return picture;
}

} // namespace tavrio

namespace tavrio {

QImage renderEffectPartImage(QWidget *widget, const QRect &part, qreal ratio)
{
    QImage picture(part.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    // A new image has undefined pixels, and DrawChildren alone paints no window background, so
    // uncovered areas must be cleared first.
    picture.fill(Qt::transparent);
    widget->render(&picture, QPoint(), QRegion(part), QWidget::DrawChildren);
    return picture;
}

} // namespace tavrio
