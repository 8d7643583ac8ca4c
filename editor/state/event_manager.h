#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace editor {

// A listener on the editor's event bus.
class EventListener
{
public:
    virtual ~EventListener() = default;
    virtual void onEvent(const QString &name, const QVariant &value) = 0;
};

// The editor's event bus (emitEvent, since Qt keeps `emit` as a macro).
// Listeners are not owned; one removed while an event is delivered is not
// called for it afterwards.
class EventManager final
{
public:
    void addListener(EventListener *listener);
    void removeListener(EventListener *listener);
    void emitEvent(const QString &name, const QVariant &value = {});
    const std::vector<EventListener *> &listeners() const { return _listeners; }

private:
    std::vector<EventListener *> _listeners;
};

} // namespace editor
