/*
 * Draws a 270-degree arc whose start follows an endless animation: each new value is stored as the
 * angle and triggers a repaint. It spins from construction until stop().
 */
#include "app/widgets/app/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

ProgressRing::ProgressRing(QWidget *parent) : QWidget(parent), _animation(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    _animation->setStartValue(0);
    _animation->setEndValue(360);
    _animation->setDuration(1000);
    // Loops until stopped; 360 draws the same as 0, so the restart does not show.
    _animation->setLoopCount(-1);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _angle = v.toInt();
        update();
    });
    _animation->start();
}

ProgressRing::~ProgressRing() = default;

bool ProgressRing::isSpinning() const
{
    return _animation->state() == QAbstractAnimation::Running;
}

void ProgressRing::stop()
{
    _animation->stop();
    hide();
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    // The 4-pixel pen reaches 2 pixels beyond the path, so the inset keeps the stroke inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
    // Qt counts in sixteenths of a degree, counter-clockwise from three o'clock; the minus sign
    // makes it turn clockwise, so an angle of 90 starts at six o'clock.
    p.drawArc(r, -_angle * 16, 270 * 16);
}

} // namespace tavrio
