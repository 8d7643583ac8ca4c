#include "agent/src/agent/tool/permission_decision.h"

namespace agent {

QString PermissionDecisions::name(PermissionDecision decision)
{
    switch (decision) {
    case PermissionDecision::allow: return QStringLiteral("allow");
    case PermissionDecision::deny: return QStringLiteral("deny");
    case PermissionDecision::allowAlways: return QStringLiteral("allowAlways");
    }
    return QStringLiteral("deny");
}

PermissionDecision PermissionDecisions::fromString(const QString &name)
{
    if (name == u"allow")
        return PermissionDecision::allow;
    if (name == u"allowAlways")
        return PermissionDecision::allowAlways;
    return PermissionDecision::deny;
}

QString PermissionApprovalScopes::name(PermissionApprovalScope scope)
{
    switch (scope) {
    case PermissionApprovalScope::once: return QStringLiteral("once");
    case PermissionApprovalScope::exact: return QStringLiteral("exact");
    case PermissionApprovalScope::pattern: return QStringLiteral("pattern");
    case PermissionApprovalScope::all: return QStringLiteral("all");
    }
    return QStringLiteral("once");
}

PermissionApprovalScope PermissionApprovalScopes::fromString(const QString &name)
{
    if (name == u"exact")
        return PermissionApprovalScope::exact;
    if (name == u"pattern")
        return PermissionApprovalScope::pattern;
    if (name == u"all")
        return PermissionApprovalScope::all;
    return PermissionApprovalScope::once;
}

} // namespace agent
