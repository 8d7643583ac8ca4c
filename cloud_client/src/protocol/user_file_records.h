#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

#define ZOLT_USER_INFO_FIELDS(F) \
    CC_IDENTITY(F) \
    F(Text, nickname) F(Text, signature) F(Text, avatar) F(Text, email) F(Text, mobile) \
    F(Text, wxOpenId) \
    CC_AUDIT(F)

// The cloud profile of a user.
struct ZoltUserInfo
{
    CC_DECLARE_RECORD(ZoltUserInfo, ZOLT_USER_INFO_FIELDS)
    CC_DECLARE_COPY_WITH(ZoltUserInfo, ZOLT_USER_INFO_FIELDS)
};

// Its own audit names, and uuid last.
#define ZOLT_FILE_FIELDS(F) \
    F(Int, id) F(Int, userId) F(RequiredText, name) F(RequiredText, path) F(Counter, size) \
    F(Text, mimeType) F(Text, hash) F(Text, usage) F(Text, associationId) F(Text, storageType) \
    F(Text, url) F(Flag, deleted) F(Time, deletedTime) F(Text, deletedBy) \
    F(CreatedNow, createdOn) F(Text, createdBy) F(Time, modifiedOn) F(Text, modifiedBy) \
    F(Id, uuid)

struct ZoltFile
{
    CC_DECLARE_RECORD(ZoltFile, ZOLT_FILE_FIELDS)
};

// uuid is a plain text here: usage entries are not checked.
#define ZOLT_FILE_USAGE_FIELDS(F) \
    F(Int, id) F(Counter, userId) F(RequiredText, uuid) F(Counter, size)

struct ZoltFileUsage
{
    CC_DECLARE_RECORD(ZoltFileUsage, ZOLT_FILE_USAGE_FIELDS)
};

} // namespace cloud_client
