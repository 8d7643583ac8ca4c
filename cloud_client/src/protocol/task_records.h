#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

// isCompleted is never null on a task but may be missing when read.
#define ZOLT_TASK_OWN(F) \
    F(Text, name) F(Text, description) F(Text, tags) F(Int, difficulty) F(Bool, urgency) \
    F(Bool, importance) F(Int, estimatedTime) F(Int, actualTime) F(Text, relationTask) \
    F(Text, relationPlan) F(FlagOrFalse, isCompleted) F(Time, completeDate)

#define ZOLT_TASK_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_TASK_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)

struct ZoltTask
{
    CC_DECLARE_RECORD(ZoltTask, ZOLT_TASK_FIELDS)
    CC_DECLARE_COPY_WITH(ZoltTask, ZOLT_TASK_FIELDS)
};

#define ZOLT_TASK_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskId) ZOLT_TASK_OWN(F) CC_AUDIT(F)

struct ZoltTaskRecord
{
    CC_DECLARE_RECORD(ZoltTaskRecord, ZOLT_TASK_RECORD_FIELDS)
};

#define ZOLT_TASK_TAG_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskId) F(Text, tag) CC_AUDIT(F)

struct ZoltTaskTag
{
    CC_DECLARE_RECORD(ZoltTaskTag, ZOLT_TASK_TAG_FIELDS)
};

// Task items: unlike a task's, isCompleted is nullable with no default.
#define ZOLT_TASK_NODE_OWN(F) \
    F(Text, puuid) F(Text, taskId) F(Int, orderIndex) F(Text, name) F(Text, description) \
    F(Int, difficulty) F(Int, estimatedTime) F(Int, actualTime) F(Bool, isCompleted) \
    F(Time, completeDate)

#define ZOLT_TASK_NODE_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_TASK_NODE_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime) F(Time, pidTime)

struct ZoltTaskNode
{
    CC_DECLARE_RECORD(ZoltTaskNode, ZOLT_TASK_NODE_FIELDS)
};

#define ZOLT_TASK_NODE_MERGE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskNodeId) ZOLT_TASK_NODE_OWN(F) CC_AUDIT(F)

// A saved copy of a task item.
struct ZoltTaskNodeMergeRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeMergeRecord, ZOLT_TASK_NODE_MERGE_RECORD_FIELDS)
};

// uuid sits after the audit block here, so the JSON opens with "id" and "userId".
#define ZOLT_TASK_NODE_RECORD_FIELDS(F) \
    F(Int, id) F(Int, userId) F(Text, taskId) F(Text, taskNodeId) \
    F(Nested<ZoltTaskNode>, taskNode) F(Text, eventType) F(Time, eventTime) F(Text, eventData) \
    F(Text, eventSource) F(Int, actualTime) \
    CC_AUDIT(F) \
    F(Id, uuid) F(Int, serverMergeTime)

// A progress or timer event of a task ("startTimer", "completed", "progress", ...).
struct ZoltTaskNodeRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeRecord, ZOLT_TASK_NODE_RECORD_FIELDS)
};

#define ZOLT_TASK_NODE_RECORD_RECORD_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Ref, taskNodeRecordId) F(Text, taskId) F(Text, taskNodeId) F(Text, eventType) \
    F(Time, eventTime) F(Text, eventData) F(Text, eventSource) F(Int, actualTime) \
    CC_AUDIT(F)

struct ZoltTaskNodeRecordRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeRecordRecord, ZOLT_TASK_NODE_RECORD_RECORD_FIELDS)
};

#define ZOLT_MERGE_TIME_COUNTER_FIELDS(F) \
    F(Int, id) F(RequiredText, type) F(Int, userId) F(Counter, currentValue)

struct ZoltMergeTimeCounter
{
    CC_DECLARE_RECORD(ZoltMergeTimeCounter, ZOLT_MERGE_TIME_COUNTER_FIELDS)
};

// Companions of a task item. Their references (taskNodeId, recordId, fileId)
// are plain texts; only a saved copy's reference to its entry is a checked UUID.

#define ZOLT_TASK_NODE_FILE_OWN(F) \
    F(Text, taskNodeId) F(Text, fileId) F(Text, fileName) F(Text, filePath) F(Text, fileUrl)
#define ZOLT_TASK_NODE_LINK_OWN(F) \
    F(Text, taskNodeId) F(Text, title) F(Text, type) F(Text, link)
#define ZOLT_TASK_NODE_ISSUE_OWN(F) \
    F(Text, taskNodeId) F(Text, title) F(Text, answer)

#define ZOLT_TASK_NODE_FILE_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_TASK_NODE_FILE_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)
#define ZOLT_TASK_NODE_LINK_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_TASK_NODE_LINK_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)
#define ZOLT_TASK_NODE_ISSUE_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_TASK_NODE_ISSUE_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)
#define ZOLT_TASK_NODE_NOTE_FIELDS(F) \
    CC_IDENTITY(F) F(Text, taskNodeId) F(Text, recordId) F(Text, textContent) CC_AUDIT(F) \
    F(Int, serverMergeTime)
#define ZOLT_TASK_NODE_NOTE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Text, type) F(Text, fileId) F(Text, taskNodeId) F(Text, content) CC_AUDIT(F)
#define ZOLT_TASK_NODE_FILE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskNodeFileId) ZOLT_TASK_NODE_FILE_OWN(F) CC_AUDIT(F)
#define ZOLT_TASK_NODE_LINK_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskNodeLinkId) ZOLT_TASK_NODE_LINK_OWN(F) CC_AUDIT(F)
#define ZOLT_TASK_NODE_ISSUE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, taskNodeIssueId) ZOLT_TASK_NODE_ISSUE_OWN(F) CC_AUDIT(F)

struct ZoltTaskNodeFile
{
    CC_DECLARE_RECORD(ZoltTaskNodeFile, ZOLT_TASK_NODE_FILE_FIELDS)
};

struct ZoltTaskNodeLink
{
    CC_DECLARE_RECORD(ZoltTaskNodeLink, ZOLT_TASK_NODE_LINK_FIELDS)
};

struct ZoltTaskNodeIssue
{
    CC_DECLARE_RECORD(ZoltTaskNodeIssue, ZOLT_TASK_NODE_ISSUE_FIELDS)
};

// The item's note entry; recordId names the current body (none when null or empty).
struct ZoltTaskNodeNote
{
    CC_DECLARE_RECORD(ZoltTaskNodeNote, ZOLT_TASK_NODE_NOTE_FIELDS)
};

// One body of an item's note; the program writes type "content".
struct ZoltTaskNodeNoteRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeNoteRecord, ZOLT_TASK_NODE_NOTE_RECORD_FIELDS)
};

struct ZoltTaskNodeFileRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeFileRecord, ZOLT_TASK_NODE_FILE_RECORD_FIELDS)
};

struct ZoltTaskNodeLinkRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeLinkRecord, ZOLT_TASK_NODE_LINK_RECORD_FIELDS)
};

struct ZoltTaskNodeIssueRecord
{
    CC_DECLARE_RECORD(ZoltTaskNodeIssueRecord, ZOLT_TASK_NODE_ISSUE_RECORD_FIELDS)
};

} // namespace cloud_client
