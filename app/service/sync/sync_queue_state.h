#pragma once

#include "app/service/sync/sync_task.h"

#include <QMetaType>

#include <variant>

namespace tavrio {

// What a space's sync queue is doing right now.
struct SyncQueueIdle
{
};
struct SyncQueueRunning
{
    SyncTask task;
};
using SyncQueueState = std::variant<SyncQueueIdle, SyncQueueRunning>;

} // namespace tavrio

Q_DECLARE_METATYPE(tavrio::SyncTask)
Q_DECLARE_METATYPE(tavrio::SyncQueueState)
