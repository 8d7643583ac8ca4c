#pragma once

#include "app/service/sync/sync_task.h"

namespace tavrio {

// Whether `done`, having completed, did everything `failed` had to do: then
// the failure is settled and no longer stands in the sync's status. A
// message is never settled so: no later task sends that message.
// `sentCurrentHour`: `done` uploaded the current hour's block too, where it
// would have left it.
bool coversWorkOf(const SyncTask &done, const SyncTask &failed, bool sentCurrentHour);

// A data upload with a kind stands for rows this device changed whose send
// did not reach the storage; the queue creates no other such task.
bool isFailedSendRecord(const SyncTask &task);

} // namespace tavrio
