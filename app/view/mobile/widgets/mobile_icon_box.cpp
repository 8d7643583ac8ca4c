/*
 * Draws an icon on a tinted square from stored options. Colours left unset are worked out when
 * asked for, not stored, so they follow the theme at the next repaint.
 */
#include "app/view/mobile/widgets/mobile_icon_box.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileIconBox::MobileIconBox(Options options, QWidget *parent) : QWidget(parent), _options(std::move(options))
{
    setFixedSize(_options.size, _options.size);
    // Clicks pass through to the widget beneath, so the box can sit on a tappable card or row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor MobileIconBox::iconColour() const
{
    return _options.color.value_or(MobileKitStyle::current().primary);
}

QColor MobileIconBox::fillColour() const
{
    // The tint derives from the resolved icon colour; an explicit transparent background counts as
    // set and leaves the icon without a square.
    return _options.backgroundColor.value_or(MobileKitStyle::withOpacity(iconColour(), 0.12));
}

void MobileIconBox::setIcon(const QString &icon)
{
    _options.icon = icon;
    update();
}

void MobileIconBox::setColours(std::optional<QColor> color, std::optional<QColor> backgroundColor)
{
    _options.color = std::move(color);
    _options.backgroundColor = std::move(backgroundColor);
    update();
}

void MobileIconBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(box, fillColour());
    MobileKitStyle::drawIcon(p, QRectF(rect()), _options.icon, _options.iconSize, iconColour());
}

} // namespace tavrio
