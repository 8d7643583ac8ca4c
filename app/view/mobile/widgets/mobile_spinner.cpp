/*
 * Runs an endless animation from construction on; each new value becomes the start angle of the
 * arc and asks for a repaint.
 */
#include "app/view/mobile/widgets/mobile_spinner.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

MobileSpinner::MobileSpinner(int size, QWidget *parent) : QWidget(parent), _turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("正在检查"));
    _turn->setStartValue(0);
    // 360 looks the same as 0, so the loop restarts without a jump.
    _turn->setEndValue(360);
    _turn->setDuration(900);
    _turn->setLoopCount(-1);
    connect(_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toInt();
        update();
    });
    _turn->start();
}

void MobileSpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(MobileKitStyle::current().primary, 2, Qt::SolidLine, Qt::RoundCap));
    // The negative start angle makes it turn clockwise, and the inset keeps the 2 pixel stroke
    // inside the widget.
    p.drawArc(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), -_angle * 16, 270 * 16);
}

} // namespace tavrio
