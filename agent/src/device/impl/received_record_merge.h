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

} // namespace agent
