#pragma once

#include <QString>

namespace agent {

enum class MessageRole { user, assistant, system, tool };

enum class MessageStatus {
    none,
    queued,
    processing,
    retrying,
    completed,
    failed,
    interrupted,
    revoked,
    pending,
    sendFailed,
    confirmed
};

QString messageRoleName(MessageRole role);
// Exact, case-sensitive names; anything else reads as user.
MessageRole messageRoleFromString(const QString &text);

QString messageStatusName(MessageStatus status);
// Exact names; anything else reads as none.
MessageStatus messageStatusFromString(const QString &text);

} // namespace agent
