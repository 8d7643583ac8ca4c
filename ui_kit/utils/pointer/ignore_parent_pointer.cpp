/*
 * Stops mouse and wheel events that a wrapped control left unhandled from climbing to the
 * container's view. event() lets everything else pass, then asks ignorePointer(): a yes accepts
 * the event and ends its way up, while a no is kept in a static shared by all shields, so that
 * outer shields meeting the same event let it pass too.
 */
#include "ui_kit/utils/pointer/ignore_parent_pointer.h"

#include "ui_kit/utils/pointer/ignore_parent_mouse_pointer_container.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui_kit {

namespace {

// Qt hands each widget up the parent chain its own copy of a pointer event, so
// the innermost shield's "no" is remembered by what identifies the event.
struct EventIdentity
{
    QEvent::Type type = QEvent::None;
    quint64 timestamp = 0;
    QPointF global;

    bool operator==(const EventIdentity &other) const
    {
        // The global position is the same in each copy, unlike the local one, which depends on the
        // receiving widget.
        return type == other.type && timestamp == other.timestamp && global == other.global;
    }
};

EventIdentity &lastDeclined()
{
    static EventIdentity identity;
    return identity;
}

bool isPointerEvent(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

IgnoreParentPointer::IgnoreParentPointer(QWidget *child, ShouldIgnore shouldIgnore, QWidget *parent)
    : QWidget(parent), _child(child), _shouldIgnore(std::move(shouldIgnore))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

bool IgnoreParentPointer::ignorePointer(QPointF local) const
{
    if (!_shouldIgnore)
        return true;
    return _shouldIgnore(this, local).value_or(true);
}

bool IgnoreParentPointer::insideContainer() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<IgnoreParentMousePointerContainer *>(w))
            return true;
    }
    return false;
}

bool IgnoreParentPointer::event(QEvent *event)
{
    // The type check also makes the cast below valid, as mouse and wheel events are both
    // single-point events. Outside a container the shield has no effect.
    if (!isPointerEvent(event->type()) || !insideContainer())
        return QWidget::event(event);
    auto *pointer = static_cast<QSinglePointEvent *>(event);
    const EventIdentity identity{event->type(), pointer->timestamp(), pointer->globalPosition()};
    // An inner shield already let this event through: its answer stands.
    if (lastDeclined() == identity)
        return QWidget::event(event);
    if (ignorePointer(mapFromGlobal(pointer->globalPosition()))) {
        event->accept();
        return true;
    }
    // Recorded before returning, because the outer shields are reached afterwards.
    lastDeclined() = identity;
    return QWidget::event(event);
}

} // namespace ui_kit
