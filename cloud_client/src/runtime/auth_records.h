#pragma once

#include "cloud_client/src/protocol/field_kinds.h"

namespace cloud_client {

// Records of the authentication module; on the wire their class names carry
// the prefix "auth." (see PROTOCOL.md).

#define AUTH_USER_INFO_FIELDS(F) \
    F(Int, id) F(Text, userIdentifier) F(Text, userName) F(Text, fullName) F(Text, email) \
    F(Time, created) F(Text, imageUrl) F(TextList, scopeNames) F(Flag, blocked)

// The signed-in account as the authentication module knows it.
struct UserInfo
{
    CC_DECLARE_RECORD(UserInfo, AUTH_USER_INFO_FIELDS)
};

#define AUTH_AUTHENTICATION_RESPONSE_FIELDS(F) \
    F(Flag, success) F(Int, keyId) F(Text, key) F(Nested<UserInfo>, userInfo) F(Text, failReason)

// Answer of the e-mail sign-in: on success the key id, the key and the user.
struct AuthenticationResponse
{
    CC_DECLARE_RECORD(AuthenticationResponse, AUTH_AUTHENTICATION_RESPONSE_FIELDS)
};

} // namespace cloud_client
