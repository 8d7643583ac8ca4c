#include "cloud_client/src/runtime/auth_records.h"

namespace cloud_client {

CC_DEFINE_RECORD(UserInfo, AUTH_USER_INFO_FIELDS)
CC_DEFINE_RECORD(AuthenticationResponse, AUTH_AUTHENTICATION_RESPONSE_FIELDS)

} // namespace cloud_client
