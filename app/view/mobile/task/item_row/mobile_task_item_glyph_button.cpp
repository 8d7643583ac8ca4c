/*
 * Paints a round icon button in layers: an optional fill, a hover tint while the control is in
 * use, then the icon. The owner sets the glyph and colours from outside, and the pressed or
 * hovered state comes from DesktopPressable.
 */
#include "app/view/mobile/task/item_row/mobile_task_item_glyph_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileTaskItemGlyphButton::MobileTaskItemGlyphButton(int side, int iconPixels, QWidget *parent)
    : DesktopPressable(QString(), parent), _iconPixels(iconPixels)
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
}

void MobileTaskItemGlyphButton::setGlyph(const QString &glyph, const QColor &colour)
{
    _glyph = glyph;
    _colour = colour;
    update();
}

void MobileTaskItemGlyphButton::setFill(const QColor &colour)
{
    _fill = colour;
    update();
}

void MobileTaskItemGlyphButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    // A QColor that was never set is invalid, so a button without a fill or hover colour skips
    // that layer.
    if (_fill.isValid())
        p.fillPath(circle, _fill);
    const ControlState state = controlState();
    // Painted over the fill and under the icon, so the tint never dulls the glyph; a disabled
    // button shows none.
    if (state.interacting() && isEnabled() && _hover.isValid())
        p.fillPath(circle, _hover);
    MobileKitStyle::drawIcon(p, QRectF(rect()), _glyph, _iconPixels, _colour);
}

} // namespace tavrio
