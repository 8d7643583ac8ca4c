#include "app/widgets/drag/vertical_drag_move_target.h"

#include <QDragEnterEvent>
#include <QPainter>

namespace tavrio {

VerticalDragMoveTarget::VerticalDragMoveTarget(OnAccept onAccept, QWidget *parent)
    : QWidget(parent), _onAccept(std::move(onAccept))
{
    setAcceptDrops(true);
}

void VerticalDragMoveTarget::dragAt(double y)
{
    _halves = dragHalvesAt(y, height());
    update();
}

void VerticalDragMoveTarget::dragLeft()
{
    _halves = {};
    update();
}

void VerticalDragMoveTarget::dropAt(const QMimeData *data, double y)
{
    dragAt(y);
    if (_onAccept)
        _onAccept(data, _halves.isTop, _halves.isBottom);
    // Cleared whatever onAccept did.
    dragLeft();
}

void VerticalDragMoveTarget::dragEnterEvent(QDragEnterEvent *event)
{
    // Every drag is accepted; onAccept decides what a drop means.
    dragAt(event->position().y());
    event->acceptProposedAction();
}

void VerticalDragMoveTarget::dragMoveEvent(QDragMoveEvent *event)
{
    dragAt(event->position().y());
    event->acceptProposedAction();
}

void VerticalDragMoveTarget::dragLeaveEvent(QDragLeaveEvent *)
{
    dragLeft();
}

void VerticalDragMoveTarget::dropEvent(QDropEvent *event)
{
    dropAt(event->mimeData(), event->position().y());
    event->acceptProposedAction();
}

void VerticalDragMoveTarget::paintEvent(QPaintEvent *)
{
    if (!_halves.isTop && !_halves.isBottom)
        return;
    QPainter p(this);
    p.fillRect(QRect(0, _halves.isTop ? 0 : height() - 2, width(), 2), _marker);
}

} // namespace tavrio
