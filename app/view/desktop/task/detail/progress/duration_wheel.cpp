/*
 * Paints a column of numbers around a centre band and turns user input into whole steps. The mouse
 * wheel, a drag and the keys all end in turn(), the one place that changes the value after
 * construction; it wraps the value, repaints and emits valueChanged. The wheel and drag handlers
 * carry a movement too small for a step over to the next event.
 */
#include "app/view/desktop/task/detail/progress/duration_wheel.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace tavrio {

// A count below 1 becomes 1, so the modulo never divides by zero, and the start value is wrapped
// into range: -1 of 60 gives 59. _count must stay declared before _value, whose initialiser reads
// it.
DurationWheel::DurationWheel(qint64 count, qint64 value, const QString &name, QWidget *parent)
    : QWidget(parent), _count(std::max<qint64>(1, count)), _value(((value % _count) + _count) % _count)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(name);
    setMinimumHeight(kItemHeight * 3);
}

QString DurationWheel::label(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QSize DurationWheel::sizeHint() const
{
    return {56, kItemHeight * kVisible};
}

void DurationWheel::turn(qint64 steps)
{
    if (steps == 0)
        return;
    // The remainder keeps the sign of its left side, so the count is added before the second
    // modulo: from 0 by -1 of 60, -1 becomes 59.
    _value = ((_value + steps) % _count + _count) % _count;
    // Stays set even when the wheel is turned back to its first value.
    _moved = true;
    update();
    Q_EMIT valueChanged(_value);
}

void DurationWheel::paintEvent(QPaintEvent *)
{
    const auto &tokens = DesktopLayoutTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    const QRectF band(2, mid - kItemHeight / 2.0, width() - 4, kItemHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(hasFocus() ? tokens.primarySoft(0.18) : tokens.neutralSurfaceSoftColor());
    p.drawRoundedRect(band, DesktopLayoutTokens::Radius::md, DesktopLayoutTokens::Radius::md);
    // At a height of 180 this gives 3: two full rows on each side of the centre and one more to
    // fill a partly visible edge.
    const int reach = height() / kItemHeight / 2 + 1;
    for (int k = -reach; k <= reach; ++k) {
        const qint64 shown = ((_value + k) % _count + _count) % _count;
        const QRectF box(0, mid - kItemHeight / 2.0 + k * kItemHeight, width(), kItemHeight);
        const bool centre = k == 0;
        p.setFont(tokens.font(centre ? 20 : 16, centre ? QFont::DemiBold : QFont::Normal));
        QColor colour = centre ? tokens.neutralTextColor() : tokens.neutralMutedColor();
        if (!centre)
            colour.setAlphaF(std::max(0.2, 1.0 - 0.35 * std::abs(k)));
        p.setPen(colour);
        p.drawText(box, Qt::AlignCenter, label(shown));
    }
}

void DurationWheel::wheelEvent(QWheelEvent *event)
{
    _wheelAngle += event->angleDelta().y();
    // One notch is 120; smaller deltas add up, so three of 50 give one step and leave 30 for the
    // next event.
    const int steps = _wheelAngle / 120;
    _wheelAngle -= steps * 120;
    turn(-steps);
    event->accept();
}

void DurationWheel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up: turn(-1); break;
    case Qt::Key_Down: turn(1); break;
    case Qt::Key_PageUp: turn(-10); break;
    case Qt::Key_PageDown: turn(10); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void DurationWheel::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    _dragFrom = event->position().y();
}

void DurationWheel::mouseMoveEvent(QMouseEvent *event)
{
    const double travelled = _dragFrom - event->position().y();
    const int steps = int(travelled / kItemHeight);
    if (steps != 0) {
        // The origin moves only by the steps taken: 80 pixels upwards turn 2 steps, move it by 72
        // and leave 8 towards the next step.
        _dragFrom -= steps * kItemHeight;
        turn(steps);
    }
}

} // namespace tavrio
