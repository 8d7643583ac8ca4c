/*
 * Paints a bordered text button whose inside is filled only while it is pressed, so at rest the
 * surface behind it shows through.
 */
#include "app/view/mobile/task/progress/progress_outlined_button.h"

#include "app/view/mobile/task/progress/progress_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ProgressOutlinedButton::ProgressOutlinedButton(const QString &text, QWidget *parent) : DesktopPressable(text, parent)
{
    setMinimumHeight(44);
    setCursor(Qt::PointingHandCursor);
}

void ProgressOutlinedButton::paintEvent(QPaintEvent *)
{
    const ProgressPalette palette = ProgressPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so that the one-pixel border is not cut off at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (isDown())
        p.fillPath(shape, palette.subtleFill);
    // Keyboard focus is shown by the accent colour and a thicker line, without changing the
    // button's size.
    p.setPen(QPen(hasKeyboardFocus() ? palette.accent : palette.border, hasKeyboardFocus() ? 1.5 : 1));
    p.drawPath(shape);
    p.setFont(MobileKitStyle::font(15, QFont::DemiBold));
    p.setPen(palette.text);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
