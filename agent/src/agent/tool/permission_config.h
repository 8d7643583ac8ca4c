#pragma once

#include "agent/src/agent/tool/permission_rule.h"

#include <QList>
#include <QString>

namespace agent {

// unknown: the rules cannot tell what the call does (a command line the shell
// would read differently from its words, a write into .git); the user is asked
// even when the type is allowed always.
enum class PermissionVerdict { allow, deny, ask, unknown };

// An agent's whitelist and blacklist; immutable once built.
struct PermissionConfig
{
    QList<PermissionRule> whitelist;
    QList<PermissionRule> blacklist;

    // Throws TypeError for a list element that is not a rule.
    static PermissionConfig fromMap(const base::Json &map);
    base::Json toMap() const;
    // Never throws: broken text gives an empty configuration.
    static PermissionConfig fromJsonString(const QString &text);
    QString toJsonString() const;

    PermissionConfig addWhitelistRule(const PermissionRule &rule) const;

    // The blacklist wins over the whitelist. Throws TypeError when "command"
    // of a command_execute call is not text.
    PermissionVerdict evaluate(const QString &permissionType, const base::Json &arguments) const;
    bool matchesWhitelist(const QString &permissionType, const base::Json &arguments) const;
    bool matchesBlacklist(const QString &permissionType, const base::Json &arguments) const;
};

} // namespace agent
