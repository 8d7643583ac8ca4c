/*
 * Paints a checkable button as a sliding switch. The checked state kept by the button base is the
 * only state, and paintEvent reads it on each repaint. User input emits toggled, while setOn moves
 * the switch silently.
 */
#include "app/view/desktop/task/dialog/task_flag_switch.h"

#include <QPainter>
#include <QSignalBlocker>

namespace tavrio {

TaskFlagSwitch::TaskFlagSwitch(const QString &name, QColor active, QWidget *parent)
    : DesktopPressable(QString(), parent), _active(std::move(active))
{
    setCheckable(true);
    setAccessibleName(name);
    // The virtual call resolves to this class's own sizeHint here, giving 36 by 20.
    setFixedSize(sizeHint());
}

void TaskFlagSwitch::setOn(bool on)
{
    // Without the block, a value pushed in by the owner would come back through toggled as if the
    // user had made it.
    const QSignalBlocker block(this);
    setChecked(on);
    update();
}

void TaskFlagSwitch::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    QColor on = _active;
    on.setAlphaF(0.28);
    p.setPen(hasKeyboardFocus() ? QPen(_active, 1.5) : QPen(Qt::NoPen));
    p.setBrush(isChecked() ? on : t.neutralLineColor(0.18));
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = height() - 4;
    // At 36 by 20 the knob is 16 wide, so x is 19 when on and 1 when off.
    const double x = isChecked() ? width() - knob - 1 : 1;
    p.setPen(isChecked() ? Qt::NoPen : QPen(t.neutralLineColor(0.2), 1));
    p.setBrush(isChecked() ? _active : t.neutralSurfaceRaisedColor());
    p.drawEllipse(QRectF(x, 2, knob, knob));
}

} // namespace tavrio
