#include "editor/widget/move_gesture_widget.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

namespace editor {

MoveGestureWidget::MoveGestureWidget(Qt::CursorShape cursor, std::function<void(const HandleMove &)> onMove,
                                     QWidget *parent)
    : QWidget(parent), _onMove(std::move(onMove))
{
    setCursor(cursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

MoveGestureWidget::~MoveGestureWidget() = default;

void MoveGestureWidget::paintEvent(QPaintEvent *)
{
    if (mark == Mark::none)
        return;
    QPainter painter(this);
    if (mark == Mark::square) {
        painter.fillRect(rect(), markColor);
        return;
    }
    const QRectF r = rect();
    const QRectF line = r.width() >= r.height() ? QRectF(0, r.height() / 2 - 0.5, r.width(), 1)
                                                : QRectF(r.width() / 2 - 0.5, 0, 1, r.height());
    painter.fillRect(line, markColor);
}

void MoveGestureWidget::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    _tracking = true;
    _last = event->globalPosition();
    if (!shielded && passThroughTarget) {
        const QPointF local = passThroughTarget->mapFromGlobal(event->globalPosition());
        QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                         event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(passThroughTarget, &copy);
    }
}

void MoveGestureWidget::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!_tracking)
        return;
    const QPointF now = event->globalPosition();
    const QPointF delta = now - _last;
    _last = now;
    if (_onMove)
        _onMove(HandleMove{delta, now});
}

void MoveGestureWidget::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool tracking = std::exchange(_tracking, false);
    if (tracking && onRelease)
        onRelease();
}

} // namespace editor
