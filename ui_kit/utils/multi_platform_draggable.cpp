/*
 * Wraps a child widget and turns mouse presses on it into a drag. A left press arms the drag; it
 * then starts either once the pointer has moved far enough or when the hold timer fires, and a
 * release before that disarms it. The drag runs to its end inside the start call, which reports it
 * through exactly one of the completed and cancelled callbacks, where set.
 */
#include "ui_kit/utils/multi_platform_draggable.h"

#include "ui_kit/utils/delay_scheduler.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace ui_kit {

namespace {

constexpr char mimeType[] = "application/x-tavrio-drag";

} // namespace

MultiPlatformDraggable::MultiPlatformDraggable(QWidget *child, Config config, QWidget *parent)
    : QWidget(parent),
      _config(std::move(config)),
      _scheduler(_config.scheduler ? _config.scheduler : &DelayScheduler::system())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

MultiPlatformDraggable::~MultiPlatformDraggable()
{
    // The pending callback captures this object, so it must not fire after destruction.
    if (_holdTimer)
        _scheduler->cancel(_holdTimer);
}

void MultiPlatformDraggable::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressed = true;
    _held = !_config.longPress;
    _pressPos = _lastPos = event->position().toPoint();
    if (_config.longPress)
        _holdTimer = _scheduler->start(longPressMs, [this] {
            // The timer has fired, so its id is forgotten and neither release nor destructor
            // cancels it later.
            _holdTimer = 0;
            _held = true;
            startDrag();
        });
    event->accept();
}

void MultiPlatformDraggable::mouseMoveEvent(QMouseEvent *event)
{
    if (!_pressed)
        return;
    // Recorded in long-press mode too, where movement neither starts the drag nor ends the hold.
    _lastPos = event->position().toPoint();
    // With a start distance of 10, a move of 6 across and 4 down is just enough.
    if (!_config.longPress && (_lastPos - _pressPos).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
}

void MultiPlatformDraggable::mouseReleaseEvent(QMouseEvent *)
{
    _pressed = false;
    if (_holdTimer) {
        _scheduler->cancel(_holdTimer);
        _holdTimer = 0;
    }
}

void MultiPlatformDraggable::startDrag()
{
    if (!_pressed || !_held)
        return;
    // Cleared before any callback runs, so one press starts at most one drag.
    _pressed = false;
    if (_config.onDragStarted)
        _config.onDragStarted();
    const bool dropped = _config.runDrag ? _config.runDrag(this) : runQDrag();
    if (dropped) {
        if (_config.onDragCompleted)
            _config.onDragCompleted();
    } else if (_config.onDragCancelled) {
        // No velocity is measured, so a zero point is passed. The offset is the last recorded
        // pointer position, in screen coordinates.
        _config.onDragCancelled(QPointF(), QPointF(mapToGlobal(_lastPos)));
    }
}

bool MultiPlatformDraggable::runQDrag()
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(mimeType, _config.data.toString().toUtf8());
    drag->setMimeData(mime);
    if (_config.feedback) {
        QWidget *feedback = _config.feedback();
        drag->setPixmap(feedback->grab());
        // The strategy gives the picture's corner relative to the pointer, while the hot spot is
        // the pointer relative to the corner. A result of (-10, -5) thus becomes (10, 5).
        drag->setHotSpot(_config.dragAnchorStrategy ? -_config.dragAnchorStrategy(_lastPos) : QPoint());
        delete feedback;
    }
    return drag->exec(Qt::MoveAction | Qt::CopyAction) != Qt::IgnoreAction;
}

} // namespace ui_kit
