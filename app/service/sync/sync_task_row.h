#pragma once

#include "app/service/sync/sync_task.h"
#include "local_store/src/models/sync_task.h"

namespace tavrio {

// The queue's task and its row of table sync_task.
local_store::SyncTask toSyncTaskRow(const SyncTask &task);
SyncTask fromSyncTaskRow(const local_store::SyncTask &row);

// Each id in double quotes, joined by commas, no brackets; "[]" for none.
QString encodeTargetUuids(const QStringList &ids);

} // namespace tavrio
