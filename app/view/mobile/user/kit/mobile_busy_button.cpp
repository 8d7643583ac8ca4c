/*
 * Paints the form's main button in two states, label or spinner. setBusy switches between them,
 * disabling the button and running an endless animation whose value becomes the arc's angle, with
 * a repaint for each new value.
 */
#include "app/view/mobile/user/kit/mobile_busy_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tavrio {

MobileBusyButton::MobileBusyButton(const QString &text, int height, QWidget *parent)
    : DesktopPressable(text, parent), _turn(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // One turn of 360 degrees takes 900 ms, so the arc stands at 180 after 450 ms. The loop count
    // of -1 repeats it until setBusy(false) stops it.
    _turn->setStartValue(0);
    _turn->setEndValue(360);
    _turn->setDuration(900);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toInt();
        update();
    });
}

void MobileBusyButton::setBusy(bool busy)
{
    // Pages pass the flag on at each rebuild, so an unchanged value leaves the button alone.
    if (_busy == busy)
        return;
    _busy = busy;
    setEnabled(!busy);
    if (busy)
        _turn->start();
    else
        _turn->stop();
    update();
}

void MobileBusyButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const ControlState state = controlState();
    QColor fill = state.pressed ? k.primary.darker(112) : state.hovered ? k.primary.lighter(106) : k.primary;
    // Busy overrides the hover and press shades.
    if (_busy)
        fill = MobileKitStyle::withOpacity(k.primary, 0.6);
    p.fillPath(box, fill);
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.onSurface, 2));
        p.drawPath(box);
    }
    if (_busy) {
        const QRectF circle(width() / 2.0 - 10, height() / 2.0 - 10, 20, 20);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, anticlockwise, so the minus sign makes
        // it turn clockwise: at 90 the arc starts at -1440. A span of 270 leaves a quarter open.
        p.drawArc(circle.adjusted(1, 1, -1, -1), -_angle * 16, 270 * 16);
        return;
    }
    p.setFont(MobileKitStyle::font(16, QFont::DemiBold));
    p.setPen(k.onPrimary);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
