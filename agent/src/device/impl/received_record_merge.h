#pragma once

#include "agent/src/persistence/store_merge_util.h"

#include <QtGlobal>

#include <optional>

namespace agent {

// The delete state and update time of one side of a synchronised record.
struct RecordStamp
{
    int deleted = 0;
    std::optional<qint64> deleteTime;
    qint64 updateTime = 0;
};

// What to do with a record another device sent for a key stored here.
struct ReceivedMerge
{
    bool store = false;        // nothing changed when false
    bool takeReceived = false; // the received copy is newer; else the stored copy is kept
    MergeDeleteResult merged;  // the delete state the stored row ends with
};

ReceivedMerge mergeReceivedRecord(const RecordStamp &stored, const RecordStamp &received);

// The record to store for a received copy of a stored one, or nothing when
// neither its content nor its delete state is newer.
template<typename Entity, auto DeleteTime>
std::optional<Entity> mergedRecord(const Entity &stored, const Entity &received)
{
    const ReceivedMerge merge = mergeReceivedRecord({stored.deleted, stored.*DeleteTime, stored.updateTime},
                                                    {received.deleted, received.*DeleteTime, received.updateTime});
    if (!merge.store)
        return std::nullopt;
    Entity next = merge.takeReceived ? received : stored;
    next.deleted = merge.merged.deleted;
    next.*DeleteTime = merge.merged.deleteTime;
    return next;
}

} // namespace agent
