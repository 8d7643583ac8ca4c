#include "editor/state/event_manager.h"

#include <algorithm>

namespace editor {

void EventManager::addListener(EventListener *listener)
{
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void EventManager::removeListener(EventListener *listener)
{
    std::erase(_listeners, listener);
}

void EventManager::emitEvent(const QString &name, const QVariant &value)
{
    // A copy, so listeners may change the list; each is checked again
    // before its call so a removed listener is never reached.
    const std::vector<EventListener *> snapshot = _listeners;
    for (EventListener *listener : snapshot) {
        if (std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end())
            listener->onEvent(name, value);
    }
}

} // namespace editor
