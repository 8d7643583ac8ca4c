/*
 * Turns drags, flings and wheel input into values of the two scroll bars, which hold the scroll
 * position. A changed value comes back through scrollContentsBy() to onScroll(), which runs the
 * builder again and then tells the owner. Dragging moves the bars directly and keeps a velocity;
 * the release hands it to startFling(), and a timer drives stepFling() until both axes are done.
 * The Ctrl state is tracked across the whole application and decides between scrolling and
 * onControlScroll.
 */
#include "ui_kit/utils/scroll/two_direction_scrollable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace ui_kit {

TwoDirectionScrollable::TwoDirectionScrollable(Config config, QWidget *parent)
    : QAbstractScrollArea(parent), _config(std::move(config))
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Filtering the application catches Ctrl even while another widget has the keyboard focus.
    qApp->installEventFilter(this);
    _flingTimer.setInterval(16);
    connect(&_flingTimer, &QTimer::timeout, this, &TwoDirectionScrollable::stepFling);
    rebuildContent();
}

TwoDirectionScrollable::~TwoDirectionScrollable()
{
    qApp->removeEventFilter(this);
}

QScrollBar *TwoDirectionScrollable::horizontalController() const
{
    return horizontalScrollBar();
}

QScrollBar *TwoDirectionScrollable::verticalController() const
{
    return verticalScrollBar();
}

bool TwoDirectionScrollable::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        handleEvent(event);
    // False lets the key go on to its receiver.
    return false;
}

bool TwoDirectionScrollable::handleEvent(QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    // The Ctrl key's own event carries the state before it on some platforms.
    const bool pressed = key->key() == Qt::Key_Control ? event->type() == QEvent::KeyPress
                                                       : bool(key->modifiers() & Qt::ControlModifier);
    // The application filter can see one key press several times, and auto-repeat adds more;
    // comparing states rebuilds once per real change.
    if (pressed != _isControlPressed) {
        _isControlPressed = pressed;
        rebuildContent();
    }
    return false;
}

void TwoDirectionScrollable::onScroll()
{
    rebuildContent();
    if (_config.onScroll)
        _config.onScroll();
}

void TwoDirectionScrollable::rebuildContent()
{
    ++_rebuildCount;
    if (!_config.builder)
        return;
    QWidget *built = _config.builder(viewport(), horizontalScrollBar(), verticalScrollBar());
    // The builder may return the same widget again, which then just repaints. A different one
    // replaces and deletes the old content, and null leaves the viewport empty.
    if (built != _content) {
        delete _content;
        _content = built;
        if (_content) {
            _content->setParent(viewport());
            _content->setGeometry(viewport()->rect());
            // A child added to a parent that is already visible stays hidden until shown.
            _content->show();
        }
    } else if (_content) {
        _content->update();
    }
}

// The distances are ignored, since the builder is handed the bars themselves.
void TwoDirectionScrollable::scrollContentsBy(int, int)
{
    onScroll();
}

void TwoDirectionScrollable::dragBy(QPointF delta)
{
    QScrollBar *bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const double deltas[] = {delta.x(), delta.y()};
    const double extents[] = {double(viewport()->width()), double(viewport()->height())};
    for (int axis = 0; axis < 2; ++axis) {
        if (deltas[axis] == 0)
            continue;
        ScrollMetrics metrics{double(bars[axis]->value()), double(bars[axis]->minimum()),
                              double(bars[axis]->maximum()), extents[axis]};
        const double applied = _physics.applyPhysicsToUserOffset(metrics, deltas[axis]);
        // The content follows the pointer: within the range, dragging 10 px to the right lowers
        // the value by 10.
        bars[axis]->setValue(int(std::round(metrics.pixels - applied)));
    }
}

void TwoDirectionScrollable::startFling()
{
    QScrollBar *bars[] = {horizontalScrollBar(), verticalScrollBar()};
    const double velocities[] = {_velocity.x(), _velocity.y()};
    const double extents[] = {double(viewport()->width()), double(viewport()->height())};
    bool any = false;
    for (int axis = 0; axis < 2; ++axis) {
        const ScrollMetrics metrics{double(bars[axis]->value()), double(bars[axis]->minimum()),
                                    double(bars[axis]->maximum()), extents[axis]};
        // Each axis flings or rests by itself. A velocity under the minimum leaves the entry
        // empty, which also clears a fling cut short by a press.
        _flings[axis] = _physics.createBallisticSimulation(metrics, velocities[axis]);
        any = any || _flings[axis];
    }
    if (any) {
        _flingClock.start();
        _flingTimer.start();
    }
}

void TwoDirectionScrollable::stepFling()
{
    // The position comes from elapsed time, not from a count of ticks, so late ticks leave the
    // course unchanged.
    const double t = double(_flingClock.elapsed()) / 1000;
    QScrollBar *bars[] = {horizontalScrollBar(), verticalScrollBar()};
    bool running = false;
    for (int axis = 0; axis < 2; ++axis) {
        if (!_flings[axis])
            continue;
        bars[axis]->setValue(int(std::round(_flings[axis]->x(t))));
        if (_flings[axis]->isDone(t))
            _flings[axis].reset();
        else
            running = true;
    }
    if (!running)
        _flingTimer.stop();
}

bool TwoDirectionScrollable::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        // The content is resized first, so onLayout finds it at its new size.
        if (_content)
            _content->setGeometry(viewport()->rect());
        if (_config.onLayout)
            _config.onLayout(viewport()->size(), horizontalScrollBar(), verticalScrollBar());
        break;
    case QEvent::Wheel:
        if (_isControlPressed) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (_config.onControlScroll)
                _config.onControlScroll(wheel->position(), wheel->angleDelta().y());
            // Consumed even without a callback, so the wheel does not scroll while Ctrl is held.
            event->accept();
            return true;
        }
        break;
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && !_isControlPressed) {
            _dragging = true;
            // A press catches a running fling, and the cleared velocity lets a click without
            // movement end without a new one.
            _flingTimer.stop();
            _velocity = {};
            _lastDragPos = me->position();
            _moveClock.start();
        }
        break;
    }
    case QEvent::MouseMove:
        if (_dragging && !_isControlPressed) {
            auto *me = static_cast<QMouseEvent *>(event);
            const QPointF delta = me->position() - _lastDragPos;
            dragBy(delta);
            // At least 1 ms, since two moves within the same millisecond would divide by zero.
            const double seconds = std::max(0.001, double(_moveClock.restart()) / 1000);
            // Opposite to the pointer, as scroll values rise when it moves left or up: -8 px in 16
            // ms gives 500 px/s.
            _velocity = -delta / seconds;
            _lastDragPos = me->position();
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_dragging) {
            _dragging = false;
            startFling();
        }
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

} // namespace ui_kit
