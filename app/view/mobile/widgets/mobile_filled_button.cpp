#include "app/view/mobile/widgets/mobile_filled_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont labelFont()
{
    return MobileKitStyle::font(15, QFont::DemiBold);
}
} // namespace

MobileFilledButton::MobileFilledButton(const QString &text, MobileRole fill, MobileRole label, QWidget *parent)
    : DesktopPressable(text, parent), _fill(fill), _label(label)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MobileFilledButton::sizeHint() const
{
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 40, 44};
}

void MobileFilledButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool on = isEnabled();
    p.fillPath(box, on ? _fill.resolve() : MobileKitStyle::withOpacity(k.onSurface, 0.12));
    const ControlState state = controlState();
    if (on && (state.interacting() || hasKeyboardFocus()))
        p.fillPath(box, MobileKitStyle::withOpacity(_label.resolve(), state.pressed ? 0.16 : 0.08));
    p.setFont(labelFont());
    p.setPen(on ? _label.resolve() : MobileKitStyle::withOpacity(k.onSurface, 0.38));
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
