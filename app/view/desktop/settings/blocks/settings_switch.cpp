#include "app/view/desktop/settings/blocks/settings_switch.h"

#include "app/view/desktop/settings/blocks/settings_block_paint.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QVariantAnimation>

namespace tavrio {

using namespace settings_paint;

SettingsSwitch::SettingsSwitch(bool on, QWidget *parent) : DesktopPressable(QString(), parent)
{
    setCheckable(true);
    setChecked(on);
    _position = on ? 1 : 0;
    setFixedSize(sizeHint());
    _animation = new QVariantAnimation(this);
    _animation->setDuration(140);
    _animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        _position = value.toDouble();
        update();
    });
}

void SettingsSwitch::setOn(bool on)
{
    const QSignalBlocker block(this);
    setChecked(on);
    _animation->stop();
    _position = on ? 1 : 0;
    update();
}

void SettingsSwitch::checkStateSet()
{
    DesktopPressable::checkStateSet();
    _position = isChecked() ? 1 : 0;
    update();
}

void SettingsSwitch::nextCheckState()
{
    DesktopPressable::nextCheckState();
    slideTo(isChecked());
}

void SettingsSwitch::slideTo(bool on)
{
    _animation->stop();
    _animation->setStartValue(_position);
    _animation->setEndValue(on ? 1.0 : 0.0);
    _animation->start();
}

void SettingsSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto &t = tokens();
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    const QColor off = t.neutralLineColor(0.18);
    const QColor on = isEnabled() ? t.primaryColor() : t.neutralFaintColor();
    p.setPen(hasKeyboardFocus() ? QPen(alpha(t.primaryColor(), 0.6), 2) : QPen(Qt::NoPen));
    p.setBrush(blend(off, on, _position));
    p.drawRoundedRect(track, radius, radius);
    const double knob = track.height() - 6;
    const double x = track.left() + 3 + (track.width() - knob - 6) * _position;
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() || _position > 0.5 ? t.onPrimaryColor() : t.neutralSurfaceRaisedColor());
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));
}

} // namespace tavrio
