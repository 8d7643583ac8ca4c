/*
 * Defines the records of the document tree, from repository and group down to nodes, their
 * contents and tags. Each record's fields stand in a macro that takes another macro F and applies
 * it to a kind and a name per field; CC_DECLARE_RECORD receives that list, so a field is added in
 * the list and not in the struct. Most lists wrap their own fields between CC_IDENTITY and
 * CC_AUDIT. The macros stay defined after this header, so their names must not clash with others.
 */
#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

// Repository and group: the two upper levels of the document tree.

#define DUVU_ZIR_REPOSITORY_OWN(F) \
    F(Text, title) F(Text, tags) F(Text, author) F(Text, cover) F(Text, docId) F(Text, docType) \
    F(Text, description) F(Text, category) F(Flag, top) F(Flag, favorite) F(Text, gitUrl) \
    F(Text, gitWebUrl)

// The OWN part is shared with the repository record below, so a field added there appears in both
// structs. serverMergeTime belongs to the repository alone.
#define DUVU_ZIR_REPOSITORY_FIELDS(F) \
    CC_IDENTITY(F) DUVU_ZIR_REPOSITORY_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)

struct DuvuZirRepository
{
    // Both macros must get the same list, or copying with changes would miss fields that the
    // record has.
    CC_DECLARE_RECORD(DuvuZirRepository, DUVU_ZIR_REPOSITORY_FIELDS)
    CC_DECLARE_COPY_WITH(DuvuZirRepository, DUVU_ZIR_REPOSITORY_FIELDS)
};

// docRepoId is a Ref here, unlike the Text of the same name in groups and nodes, so the two can't
// be treated as one kind.
#define DUVU_ZIR_REPOSITORY_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, docRepoId) DUVU_ZIR_REPOSITORY_OWN(F) CC_AUDIT(F)

struct DuvuZirRepositoryRecord
{
    CC_DECLARE_RECORD(DuvuZirRepositoryRecord, DUVU_ZIR_REPOSITORY_RECORD_FIELDS)
};

#define DUVU_ZIR_REPOSITORY_TAG_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, docRepoId) F(Text, tag) CC_AUDIT(F)

struct DuvuZirRepositoryTag
{
    CC_DECLARE_RECORD(DuvuZirRepositoryTag, DUVU_ZIR_REPOSITORY_TAG_FIELDS)
};

// docRepoId of a group is a plain text: a group may name a repository that does not exist.
#define DUVU_ZIR_GROUP_OWN(F) \
    F(Text, title) F(Text, docRepoId) F(Int, orderIndex) F(Text, description)

// Again the OWN part is shared, here with DuvuZirGroupRecord, while serverMergeTime is added for
// the group only.
#define DUVU_ZIR_GROUP_FIELDS(F) \
    CC_IDENTITY(F) DUVU_ZIR_GROUP_OWN(F) CC_AUDIT(F) F(Int, serverMergeTime)

struct DuvuZirGroup
{
    CC_DECLARE_RECORD(DuvuZirGroup, DUVU_ZIR_GROUP_FIELDS)
};

// Holds two links of different kinds: docGroupId is a Ref, and docRepoId comes in through the OWN
// part as Text.
#define DUVU_ZIR_GROUP_RECORD_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, docGroupId) DUVU_ZIR_GROUP_OWN(F) CC_AUDIT(F)

struct DuvuZirGroupRecord
{
    CC_DECLARE_RECORD(DuvuZirGroupRecord, DUVU_ZIR_GROUP_RECORD_FIELDS)
};

// Nodes and their contents: the tree inside a group.

#define DUVU_ZIR_NODE_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, docRepoId) F(Text, docGroupId) F(Int, orderIndex) F(Text, puuid) F(Text, title) \
    F(Text, tags) F(Text, docType) F(Text, fileName) F(Text, filePath) F(Text, docNodeType) \
    F(Text, docNodeContent) F(Text, textContent) F(Text, previewContent) F(Flag, top) \
    F(Flag, favorite) F(Text, images) \
    CC_AUDIT(F) \
    F(Int, serverMergeTime) F(Time, pidTime)

// The node and content lists are written out in full without a shared part, so a field meant for
// all four of them has to be added four times.
struct DuvuZirNode
{
    CC_DECLARE_RECORD(DuvuZirNode, DUVU_ZIR_NODE_FIELDS)
};

// Compared with DuvuZirNode this adds docNodeId and version and leaves out serverMergeTime and
// pidTime.
#define DUVU_ZIR_NODE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, docNodeId) F(Text, docRepoId) F(Text, docGroupId) F(Int, orderIndex) F(Text, version) \
    F(Text, puuid) F(Text, title) F(Text, tags) F(Text, docType) F(Text, fileName) \
    F(Text, filePath) F(Text, docNodeType) F(Text, docNodeContent) F(Text, textContent) \
    F(Text, previewContent) F(Flag, top) F(Flag, favorite) F(Text, images) \
    CC_AUDIT(F)

struct DuvuZirNodeRecord
{
    CC_DECLARE_RECORD(DuvuZirNodeRecord, DUVU_ZIR_NODE_RECORD_FIELDS)
};

// Has docNodeId, but neither orderIndex nor puuid: place and parentage are kept in the node.
#define DUVU_ZIR_NODE_CONTENT_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, docNodeId) F(Text, docRepoId) F(Text, docGroupId) F(Text, title) F(Text, tags) \
    F(Text, docType) F(Text, fileName) F(Text, filePath) F(Text, docNodeType) \
    F(Text, docNodeContent) F(Text, textContent) F(Text, previewContent) F(Flag, top) \
    F(Flag, favorite) F(Text, images) \
    CC_AUDIT(F) \
    F(Int, serverMergeTime)

// The document of one node (one content per node, found by the node's uuid).
struct DuvuZirNodeContent
{
    CC_DECLARE_RECORD(DuvuZirNodeContent, DUVU_ZIR_NODE_CONTENT_FIELDS)
};

// Adds docContentId and version to the content's fields and has no serverMergeTime.
#define DUVU_ZIR_NODE_CONTENT_RECORD_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, docNodeId) F(Text, docRepoId) F(Text, docGroupId) F(Text, docContentId) \
    F(Text, version) F(Text, title) F(Text, tags) F(Text, docType) F(Text, fileName) \
    F(Text, filePath) F(Text, docNodeType) F(Text, docNodeContent) F(Text, textContent) \
    F(Text, previewContent) F(Flag, top) F(Flag, favorite) F(Text, images) \
    CC_AUDIT(F)

// A saved version of a node's content; version is the save time in epoch ms as digits.
struct DuvuZirNodeContentRecord
{
    CC_DECLARE_RECORD(DuvuZirNodeContentRecord, DUVU_ZIR_NODE_CONTENT_RECORD_FIELDS)
};

// docNodeId is a Ref here but Text in the node and content records.
#define DUVU_ZIR_TAG_FIELDS(F) \
    CC_IDENTITY(F) F(Ref, docNodeId) F(Text, tag) CC_AUDIT(F)

struct DuvuZirTag
{
    CC_DECLARE_RECORD(DuvuZirTag, DUVU_ZIR_TAG_FIELDS)
};

} // namespace cloud_client
