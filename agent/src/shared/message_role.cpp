/*
 * Converts roles and statuses to their stored names and back, using the enum value as the index
 * into a name table, so each table must keep the order and length of its enum.
 */
#include "agent/src/shared/message_role.h"

#include <array>

namespace agent {

namespace {

constexpr std::array<const char *, 4> kRoles{"user", "assistant", "system", "tool"};
constexpr std::array<const char *, 11> kStatuses{"none", "queued", "processing", "retrying", "completed", "failed",
                                                 "interrupted", "revoked", "pending", "sendFailed", "confirmed"};

} // namespace

QString messageRoleName(MessageRole role)
{
    return QString::fromLatin1(kRoles[size_t(role)]);
}

MessageRole messageRoleFromString(const QString &text)
{
    // The matching position is the enum value: "system" is found at index 2, which is
    // MessageRole::system.
    for (size_t i = 0; i < kRoles.size(); ++i)
        if (text == QLatin1String(kRoles[i]))
            return MessageRole(i);
    return MessageRole::user;
}

QString messageStatusName(MessageStatus status)
{
    return QString::fromLatin1(kStatuses[size_t(status)]);
}

MessageStatus messageStatusFromString(const QString &text)
{
    for (size_t i = 0; i < kStatuses.size(); ++i)
        if (text == QLatin1String(kStatuses[i]))
            return MessageStatus(i);
    return MessageStatus::none;
}

} // namespace agent
