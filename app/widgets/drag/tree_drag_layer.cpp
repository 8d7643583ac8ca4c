#include "app/widgets/drag/tree_drag_layer.h"

#include "app/widgets/drag/tree_drop_target.h"

#include <QApplication>
#include <QWidget>

namespace tavrio {

TreeDragLayer::TreeDragLayer(QWidget *area, PointerSink pointerSink, QObject *parent)
    : QObject(parent), _area(area), _pointerSink(std::move(pointerSink))
{
}

TreeDragLayer::~TreeDragLayer()
{
    delete _feedback;
}

void TreeDragLayer::press(std::any payload, FeedbackBuilder feedback, const QPoint &globalPos)
{
    cancel();
    _payload = std::move(payload);
    _feedbackBuilder = std::move(feedback);
    _pressPos = globalPos;
    _pressed = true;
}

bool TreeDragLayer::move(const QPoint &globalPos)
{
    if (!_pressed)
        return false;
    if (!_dragging) {
        if ((globalPos - _pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        begin();
    }
    if (_pointerSink)
        _pointerSink(globalPos);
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

bool TreeDragLayer::release(const QPoint &globalPos)
{
    if (!_pressed)
        return false;
    const bool wasDragging = _dragging;
    if (wasDragging) {
        move(globalPos);
        const std::any payload = _payload;
        TreeDropTarget *target = _targetWidget ? _target : nullptr;
        const bool accepted = _accepted;
        _target = nullptr;
        _targetWidget = nullptr;
        end();
        // The drop may rebuild the pane, so it runs last.
        if (target && accepted)
            target->dragAcceptPayload(payload);
        else if (target)
            target->dragLeave();
    } else {
        end();
    }
    return wasDragging;
}

void TreeDragLayer::cancel()
{
    if (_targetWidget && _target)
        _target->dragLeave();
    _target = nullptr;
    _targetWidget = nullptr;
    end();
}

void TreeDragLayer::begin()
{
    _dragging = true;
    QWidget *window = _area ? _area->window() : nullptr;
    if (!window || !_feedbackBuilder)
        return;
    QWidget *tile = _feedbackBuilder(window);
    if (!tile)
        return;
    tile->show();
    _feedback = tile;
}

void TreeDragLayer::retarget(const QPoint &globalPos)
{
    QWidget *hit = nullptr;
    TreeDropTarget *target = nullptr;
    if (_area) {
        const QPoint local = _area->mapFromGlobal(globalPos);
        if (_area->rect().contains(local)) {
            for (QWidget *w = _area->childAt(local); w && w != _area; w = w->parentWidget()) {
                if (auto *t = dynamic_cast<TreeDropTarget *>(w)) {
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
    _accepted = target ? target->dragWillAcceptPayload(_payload) : false;
}

void TreeDragLayer::end()
{
    const bool wasPressed = _pressed;
    _pressed = false;
    _dragging = false;
    _accepted = false;
    _payload.reset();
    _feedbackBuilder = nullptr;
    delete _feedback;
    _feedback = nullptr;
    if (wasPressed)
        emit gestureEnded();
}

} // namespace tavrio
