/*
 * Wraps a child widget so that a press anywhere on it, followed by a long enough move, starts a
 * copy drag. The press stores its position, the move event measures the distance and runs the drag
 * to its end, and both state flags are cleared afterwards.
 */
#include "editor/widget/drag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace editor {

DragItem::DragItem(QWidget *child, QWidget *parent) : QWidget(parent), _child(child)
{
    if (_child) {
        _child->setParent(this);
        // Every place of the child starts a drag.
        _child->setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(_child->size());
    }
}

DragItem::~DragItem() = default;

QMimeData *DragItem::makeDragData()
{
    // The caller takes over the returned object.
    auto *data = new QMimeData;
    data->setProperty("localData", localData);
    data->setProperty("suggestedName", suggestedName);
    return data;
}

void DragItem::resizeEvent(QResizeEvent *)
{
    if (_child)
        _child->setGeometry(rect());
}

void DragItem::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    _pressed = true;
    _pressAt = event->position().toPoint();
}

void DragItem::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // One drag at a time: a running drag takes no second item.
    if (!_pressed || _dragging)
        return;
    if ((event->position().toPoint() - _pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    _dragging = true;
    QMimeData *data = makeDragData();
    if (runDrag) {
        runDrag(data, Qt::CopyAction);
        // With a replaced `runDrag` the data stays owned here, so the callback must not keep the
        // pointer.
        delete data;
    } else {
        auto *drag = new QDrag(this);
        // QDrag takes ownership of the data, so this branch does not delete it.
        drag->setMimeData(data);
        if (_child)
            drag->setPixmap(_child->grab());
        // Returns only when the drag is over. The release may go to the drag instead of this
        // widget, which is why `_pressed` is cleared below.
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    }
    _dragging = false;
    _pressed = false;
}

void DragItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    _pressed = false;
}

DragItem *buildDragItem(QWidget *child, QWidget *parent) { return new DragItem(child, parent); }

} // namespace editor
