/*
 * Replaces the style's check box drawing with a fixed 22-pixel one in the kit's colours, leaving
 * the checked state and its signals to QCheckBox.
 */
#include "app/view/mobile/user/kit/mobile_check_box.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileCheckBox::MobileCheckBox(QWidget *parent) : QCheckBox(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
}

// The base painting is not called, so a text set on the box would not appear.
void MobileCheckBox::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves an 18 by 18 square, with a margin of 2 around it.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath shape;
    shape.addRoundedRect(box, 4, 4);
    if (isChecked()) {
        p.fillPath(shape, k.primary);
        QPainterPath tick;
        // The tick is given in fractions of the square so it scales with it; here it starts at
        // about (5.96, 11.36).
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        p.setPen(QPen(k.onPrimary, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else {
        p.setPen(QPen(MobileKitStyle::withOpacity(k.onSurface, 0.6), 1.5));
        // No brush is set, so the unchecked box is an outline with the background showing through.
        p.drawPath(shape);
    }
    if (hasFocus() && focusPolicy() != Qt::NoFocus && testAttribute(Qt::WA_KeyboardFocusChange)) {
        p.setPen(QPen(k.primary, 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    }
}

} // namespace tavrio
