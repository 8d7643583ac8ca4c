#pragma once

#include <QString>

namespace agent {

enum class PermissionDecision { allow, deny, allowAlways };

struct PermissionDecisions
{
    static QString name(PermissionDecision decision);
    // A name that is none of the three reads as deny.
    static PermissionDecision fromString(const QString &name);
};

// How far the user's approval reaches.
enum class PermissionApprovalScope { once, exact, pattern, all };

struct PermissionApprovalScopes
{
    static QString name(PermissionApprovalScope scope);
    // Exact names; anything else (a missing scope too) is once.
    static PermissionApprovalScope fromString(const QString &name);
};

} // namespace agent
