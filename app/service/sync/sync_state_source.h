#pragma once

#include "app/service/sync/sync_state_event.h"

#include <QObject>

#include <functional>

namespace tavrio {

// Where a space's sync queue reports its state events.
class SyncStateSource
{
public:
    using Listener = std::function<void(const SyncStateEvent &)>;
    virtual ~SyncStateSource() = default;
    virtual void addStateListener(QObject *owner, Listener listener) = 0;
    virtual void removeStateListener(QObject *owner) = 0;
};

} // namespace tavrio
