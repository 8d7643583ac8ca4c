#pragma once

#include <qcoro/qcorotask.h>

namespace tavrio {

// Shortcuts that queue a synchronisation of the current space. Each only waits
// for the task to be queued; without a current space it prints why and queues nothing.
class ZoltSyncUtils final
{
public:
    static QCoro::Task<void> syncFull();
    static QCoro::Task<void> syncTaskList();
    static QCoro::Task<void> syncDocList();
    static QCoro::Task<void> syncNoteList();
    static QCoro::Task<void> uploadImportData();
};

} // namespace tavrio
