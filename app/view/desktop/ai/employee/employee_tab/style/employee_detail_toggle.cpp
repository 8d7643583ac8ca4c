/*
 * Draws a switch and animates its knob. A click only calls _onChanged; the look changes once the
 * caller answers with setValue(), which animates _position from 0 to 1 or back. paintEvent()
 * derives both the track colour and the knob's place from _position, so they move together.
 */
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_toggle.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/theme_notifier.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_style.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tavrio {

EmployeeDetailToggle::EmployeeDetailToggle(bool value, std::function<void(bool)> onChanged, QWidget *parent)
    : QAbstractButton(parent), _value(value), _onChanged(std::move(onChanged)), _position(value ? 1 : 0)
{
    // The checked state mirrors _value for Qt. The empty nextCheckState() keeps a click from
    // flipping it, so the two agree even if the caller ignores the change.
    setCheckable(true);
    setChecked(value);
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(kAnimationMs);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        _position = v.toDouble();
        update();
    });
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onChanged)
            _onChanged(!_value);
    });
    followTheme(this, [this] { update(); });
}

void EmployeeDetailToggle::setValue(bool value)
{
    if (value == _value)
        return;
    _value = value;
    setChecked(value);
    // Starts from where the knob is now, so a reversal at 0.4 turns back from there without a
    // jump.
    _animation->stop();
    _animation->setStartValue(_position);
    _animation->setEndValue(value ? 1.0 : 0.0);
    _animation->start();
}

void EmployeeDetailToggle::paintEvent(QPaintEvent *)
{
    const DesktopLayoutTokens &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor off = EmployeeDetailStyle::mix(t.neutralFaintColor(), t.line(), 0.48);
    p.setPen(Qt::NoPen);
    p.setBrush(EmployeeDetailStyle::mix(off, t.primaryColor(), _position));
    const QRectF track(0, 0, kWidth, kHeight);
    p.drawRoundedRect(track, kHeight / 2.0, kHeight / 2.0);
    if (hasFocus()) {
        p.setPen(QPen(t.primaryStrongColor(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), kHeight / 2.0, kHeight / 2.0);
        p.setPen(Qt::NoPen);
    }
    // The knob travels 32 - 4 - 14 = 14 px: x is 2 when off, 9 halfway and 16 when on, leaving 2
    // px at either end.
    const double x = 2 + _position * (kWidth - 4 - kKnob);
    const QRectF knob(x, 2, kKnob, kKnob);
    p.setBrush(DesktopLayoutTokens::shadowColor(0.18));
    p.drawEllipse(knob.translated(0, 0.8));
    p.setBrush(t.neutralSurfaceColor());
    p.drawEllipse(knob);
}

} // namespace tavrio
