#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

// The counters travel with the link set; nothing recomputes them.
#define ZOLT_LINK_SET_OWN(F) \
    F(Text, title) F(Text, description) F(Text, tags) F(Flag, top) F(Flag, favorite) \
    F(Counter, linkCount) F(Counter, noteCount) F(Counter, docCount) F(Counter, docNodeCount) \
    F(Counter, taskCount) F(Counter, taskNodeCount) F(Counter, fileCount) F(Counter, urlCount)

#define ZOLT_LINK_SET_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_LINK_SET_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)

struct ZoltLinkSet
{
    CC_DECLARE_RECORD(ZoltLinkSet, ZOLT_LINK_SET_FIELDS)
    CC_DECLARE_COPY_WITH(ZoltLinkSet, ZOLT_LINK_SET_FIELDS)
};

#define ZOLT_LINK_SET_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(RequiredText, linkSetId) ZOLT_LINK_SET_OWN(F) CC_AUDIT(F)

struct ZoltLinkSetRecord
{
    CC_DECLARE_RECORD(ZoltLinkSetRecord, ZOLT_LINK_SET_RECORD_FIELDS)
};

#define ZOLT_LINK_OWN(F) \
    F(Text, linkSetId) F(Text, targetUuid) F(Text, type) F(Text, title) F(Text, description) \
    F(Int, orderIndex)

#define ZOLT_LINK_FIELDS(F) \
    CC_IDENTITY(F) ZOLT_LINK_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)

struct ZoltLink
{
    CC_DECLARE_RECORD(ZoltLink, ZOLT_LINK_FIELDS)
};

#define ZOLT_LINK_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, linkId) ZOLT_LINK_OWN(F) CC_AUDIT(F)

struct ZoltLinkRecord
{
    CC_DECLARE_RECORD(ZoltLinkRecord, ZOLT_LINK_RECORD_FIELDS)
};

} // namespace cloud_client
