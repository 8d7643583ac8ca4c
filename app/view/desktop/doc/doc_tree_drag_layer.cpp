#include "app/view/desktop/doc/doc_tree_drag_layer.h"

#include "app/view/desktop/doc/doc_tree_drag_feedback.h"
#include "app/view/desktop/doc/doc_tree_drop_target.h"
#include "app/view/desktop/doc/duvu_zir_tree_controller.h"

#include <QApplication>
#include <QWidget>

namespace tavrio {

DocTreeDragLayer::DocTreeDragLayer(DuvuZirTreeController *controller, QWidget *area, QObject *parent)
    : QObject(parent), _controller(controller), _area(area)
{
}

DocTreeDragLayer::~DocTreeDragLayer()
{
    delete _feedback;
}

void DocTreeDragLayer::press(const DuvuZirTreeNodePtr &node, bool selected, const QPoint &globalPos)
{
    cancel();
    _node = node;
    _selected = selected;
    _pressPos = globalPos;
    _pressed = true;
}

bool DocTreeDragLayer::move(const QPoint &globalPos)
{
    if (!_pressed)
        return false;
    if (!_dragging) {
        if ((globalPos - _pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        begin();
    }
    _controller->dragPointer = globalPos;
    if (_feedback && _feedback->parentWidget()) {
        const QPoint at = _feedback->parentWidget()->mapFromGlobal(globalPos);
        _feedback->move(at - QPoint(kFeedbackOffset, kFeedbackOffset));
        _feedback->raise();
    }
    retarget(globalPos);
    if (_target && _accepted)
        _target->dragMoveAt(globalPos);
    return true;
}

bool DocTreeDragLayer::release(const QPoint &globalPos)
{
    if (!_pressed)
        return false;
    const bool wasDragging = _dragging;
    if (wasDragging) {
        move(globalPos);
        const DuvuZirTreeNodePtr node = _node;
        DocTreeDropTarget *target = _targetWidget ? _target : nullptr;
        const bool accepted = _accepted;
        _target = nullptr;
        _targetWidget = nullptr;
        end();
        // The drop may rebuild the pane, so it runs last.
        if (target && accepted)
            target->dragAccept(node);
        else if (target)
            target->dragLeave();
    } else {
        end();
    }
    return wasDragging;
}

void DocTreeDragLayer::cancel()
{
    if (_targetWidget && _target)
        _target->dragLeave();
    _target = nullptr;
    _targetWidget = nullptr;
    end();
}

void DocTreeDragLayer::begin()
{
    _dragging = true;
    QWidget *window = _area ? _area->window() : nullptr;
    if (!window)
        return;
    auto *tile = new DocTreeDragFeedback(_node, _selected, window);
    tile->show();
    _feedback = tile;
}

void DocTreeDragLayer::retarget(const QPoint &globalPos)
{
    QWidget *hit = nullptr;
    DocTreeDropTarget *target = nullptr;
    if (_area) {
        const QPoint local = _area->mapFromGlobal(globalPos);
        if (_area->rect().contains(local)) {
            for (QWidget *w = _area->childAt(local); w && w != _area; w = w->parentWidget()) {
                if (auto *t = dynamic_cast<DocTreeDropTarget *>(w)) {
                    hit = w;
                    target = t;
                    break;
                }
            }
        }
    }
    if (hit == _targetWidget && (hit || !_target))
        return;
    if (_targetWidget && _target)
        _target->dragLeave();
    _targetWidget = hit;
    _target = target;
    _accepted = target ? target->dragWillAccept(_node) : false;
}

void DocTreeDragLayer::end()
{
    _pressed = false;
    _dragging = false;
    _accepted = false;
    delete _feedback;
    _feedback = nullptr;
}

} // namespace tavrio
