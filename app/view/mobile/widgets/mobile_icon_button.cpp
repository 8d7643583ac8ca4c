/*
 * Paints an icon button whose states exclude or layer on one another: disabled draws only the
 * faded icon, otherwise a hover or press circle goes under the icon. The name doubles as the
 * tooltip, since no text is painted.
 */
#include "app/view/mobile/widgets/mobile_icon_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileIconButton::MobileIconButton(const QString &icon, const QString &name, QWidget *parent)
    : DesktopPressable(name, parent), _icon(icon)
{
    setFixedSize(40, 40);
    setToolTip(name);
}

void MobileIconButton::setIconColour(std::optional<QColor> colour)
{
    // An empty optional goes back to the theme's colour, which is looked up at each paint.
    _colour = std::move(colour);
    update();
}

void MobileIconButton::setIcon(const QString &icon)
{
    _icon = icon;
    update();
}

void MobileIconButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    // A disabled button fades, so a tap that does nothing is not a surprise.
    if (state.disabled) {
        MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 24, k.disabledInk());
        // Leaving here also ignores a custom colour, which would hide that the button is disabled.
        return;
    }
    if (state.interacting()) {
        QPainterPath circle;
        // The inset makes the circle 36 across inside the 40-pixel button.
        circle.addEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        p.fillPath(circle, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.12 : 0.08));
    }
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 24, _colour.value_or(k.onSurface));
}

} // namespace tavrio
