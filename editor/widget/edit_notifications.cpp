/*
 * Defines two custom event types and hands such events up the widget tree, parent by parent, until
 * one is accepted.
 */
#include "editor/widget/edit_notifications.h"

#include <QCoreApplication>
#include <QWidget>

namespace editor {

ZoltContentNotification::ZoltContentNotification() : QEvent(eventType()) {}

QEvent::Type ZoltContentNotification::eventType()
{
    // Registered once, on first use, so later calls return the same number.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

EditContentHeightNotification::EditContentHeightNotification() : QEvent(eventType()) {}

QEvent::Type EditContentHeightNotification::eventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool dispatchNotification(QWidget *from, QEvent &notification)
{
    for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget()) {
        // Reset before each send, because an event starts out accepted and a parent that ignores
        // it would otherwise seem to have taken it.
        notification.setAccepted(false);
        QCoreApplication::sendEvent(w, &notification);
        if (notification.isAccepted())
            return true;
    }
    return false;
}

} // namespace editor
