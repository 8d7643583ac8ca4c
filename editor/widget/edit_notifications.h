#pragma once

#include <QEvent>

class QWidget;

namespace editor {

// Notifications the editor sends up the widget tree: each parent in turn gets
// the event until one accepts it (an event filter or `event()` override).
class ZoltContentNotification final : public QEvent
{
public:
    ZoltContentNotification();
    static QEvent::Type eventType();
};

class EditContentHeightNotification final : public QEvent
{
public:
    EditContentHeightNotification();
    static QEvent::Type eventType();
};

// Sends `notification` to the parents of `from`, nearest first; true when
// one of them accepted it.
bool dispatchNotification(QWidget *from, QEvent &notification);

} // namespace editor
