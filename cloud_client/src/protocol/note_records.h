#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

#define ZOLT_NOTE_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, title) F(Text, tags) F(Text, noteType) F(Text, noteContent) F(Text, textContent) \
    F(Text, previewContent) F(Flag, top) F(Flag, favorite) F(Text, images) \
    CC_AUDIT(F) \
    F(Int, serverMergeTime)

// A note; noteType "richtext"/"rich" or "mindmap"/"mind".
struct ZoltNote
{
    CC_DECLARE_RECORD(ZoltNote, ZOLT_NOTE_FIELDS)
};

#define ZOLT_NOTE_RECORD_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Ref, noteId) F(Text, title) F(Text, tags) F(Text, noteType) F(Text, noteContent) \
    F(Text, textContent) F(Text, images) \
    CC_AUDIT(F)

// One saved version of a note.
struct ZoltNoteRecord
{
    CC_DECLARE_RECORD(ZoltNoteRecord, ZOLT_NOTE_RECORD_FIELDS)
};

#define ZOLT_NOTE_SHARE_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Ref, noteId) F(Flag, isPublic) F(Text, password) F(Counter, readCount) \
    CC_AUDIT(F) \
    F(Int, serverMergeTime)

// The public share of a note on the cloud server.
struct ZoltNoteShare
{
    CC_DECLARE_RECORD(ZoltNoteShare, ZOLT_NOTE_SHARE_FIELDS)
};

#define ZOLT_NOTE_TAG_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Ref, noteId) F(Text, tag) \
    CC_AUDIT(F)

struct ZoltNoteTag
{
    CC_DECLARE_RECORD(ZoltNoteTag, ZOLT_NOTE_TAG_FIELDS)
};

} // namespace cloud_client
