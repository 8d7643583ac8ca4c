#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// A space given a storage server (created with one, joined, switched to):
// its upload and download tasks are stored first, then its data upgrades
// run, then its queue. A quit in the middle leaves the stored tasks, and the
// next start goes on with them (resumeWaitingQueues). Nothing without a
// storage server; a failure reaches the caller.
QCoro::Task<void> startSpaceSync(QString spaceId);

// At start: every space but the current one whose queue still holds tasks
// (a join cut short by a quit) runs its upgrades and then its queue, one
// space after the other. Failures are printed only.
QCoro::Task<void> resumeWaitingQueues(QString currentSpaceId);

} // namespace tavrio
