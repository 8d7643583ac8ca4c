#pragma once

// Every entity record of the cloud protocol.
#include "cloud_client/src/protocol/doc_records.h"
#include "cloud_client/src/protocol/link_records.h"
#include "cloud_client/src/protocol/note_records.h"
#include "cloud_client/src/protocol/task_records.h"
#include "cloud_client/src/protocol/user_file_records.h"

// The class names the protocol knows, in the order they are tested.
#define CC_ENTITY_RECORDS(X) \
    X(DuvuZirGroup) X(DuvuZirGroupRecord) X(DuvuZirNode) X(DuvuZirNodeContent) \
    X(DuvuZirNodeContentRecord) X(DuvuZirNodeRecord) X(DuvuZirRepository) \
    X(DuvuZirRepositoryRecord) X(DuvuZirRepositoryTag) X(DuvuZirTag) X(ZoltFile) \
    X(ZoltFileUsage) X(ZoltLink) X(ZoltLinkRecord) X(ZoltLinkSet) X(ZoltLinkSetRecord) \
    X(ZoltMergeTimeCounter) X(ZoltNote) X(ZoltNoteRecord) X(ZoltNoteShare) X(ZoltNoteTag) \
    X(ZoltTask) X(ZoltTaskNode) X(ZoltTaskNodeFile) X(ZoltTaskNodeFileRecord) \
    X(ZoltTaskNodeIssue) X(ZoltTaskNodeIssueRecord) X(ZoltTaskNodeLink) \
    X(ZoltTaskNodeLinkRecord) X(ZoltTaskNodeMergeRecord) X(ZoltTaskNodeNote) \
    X(ZoltTaskNodeNoteRecord) X(ZoltTaskNodeRecord) X(ZoltTaskNodeRecordRecord) \
    X(ZoltTaskRecord) X(ZoltTaskTag) X(ZoltUserInfo)
