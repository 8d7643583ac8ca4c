#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio::settings_paint {

QColor accentOr(const std::optional<QColor> &accent)
{
    return accent ? *accent : tokens().primaryColor();
}

QColor blend(const QColor &from, const QColor &to, double t)
{
    const double u = std::clamp(t, 0.0, 1.0);
    auto mix = [u](double a, double b) { return a + (b - a) * u; };
    QColor c;
    c.setRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
              float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
    return c;
}

QColor alpha(QColor colour, double a)
{
    colour.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return colour;
}

void roundedBox(QPainter &painter, const QRectF &box, double radius, const QColor &fill, const QColor &outline,
                double outlineWidth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = outlineWidth / 2;
    const QRectF inner = box.adjusted(half, half, -half, -half);
    painter.setPen(outline.alpha() > 0 ? QPen(outline, outlineWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(inner, radius, radius);
    painter.restore();
}

} // namespace tavrio::settings_paint
