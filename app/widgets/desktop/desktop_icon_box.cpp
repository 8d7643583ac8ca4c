#include "app/widgets/desktop/desktop_icon_box.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

DesktopIconBox::DesktopIconBox(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    setFixedSize(_options.boxSize, _options.boxSize);
}

void DesktopIconBox::setColours(const QColor &fill, const QColor &outline, const QColor &iconColor)
{
    _options.fill = fill;
    _options.outline = outline;
    _options.iconColor = iconColor;
    update();
}

void DesktopIconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _options.radius, _options.radius);
    p.fillPath(shape, _options.fill);
    p.strokePath(shape, QPen(_options.outline, 1));
    desktop_kit::drawGlyph(p, QRectF(rect()), _options.glyph, _options.iconSize, _options.iconColor);
}

} // namespace tavrio
