/*
 * Judges content and delete state separately: a change in either is enough to store, even when the
 * stored content wins.
 */
#include "agent/src/device/impl/received_record_merge.h"

namespace agent {

ReceivedMerge mergeReceivedRecord(const RecordStamp &stored, const RecordStamp &received)
{
    ReceivedMerge result;
    result.merged = StoreMergeUtil::mergeDeleteState(stored.deleteTime, stored.deleted, stored.updateTime,
                                                     received.deleteTime, received.deleted, received.updateTime);
    // Strictly greater, so at equal times, say 5 and 5, the stored content stays.
    result.takeReceived = received.updateTime > stored.updateTime;
    const bool deleteStateChanged = result.merged.deleted != stored.deleted || result.merged.deleteTime != stored.deleteTime;
    result.store = result.takeReceived || deleteStateChanged;
    return result;
}

} // namespace agent
