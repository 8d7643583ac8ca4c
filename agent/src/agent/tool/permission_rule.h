#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

enum class PermissionMatchMode { exact, regex, all };

struct PermissionMatchModes
{
    static QString name(PermissionMatchMode mode);
    // Exact, case-sensitive names; anything else is exact.
    static PermissionMatchMode fromString(const QString &name);
};

// One whitelist or blacklist entry of an agent's permission configuration.
struct PermissionRule
{
    QString tool;
    std::optional<QString> arg;
    QString pattern;
    PermissionMatchMode mode = PermissionMatchMode::exact;
    std::optional<base::DateTime> createTime;

    // Throws TypeError for a missing or non-text "tool" (or a non-text "arg").
    static PermissionRule fromJson(const base::Json &map);
    base::Json toJson() const;

    // Deny-side matching: a regex is searched anywhere in the value, and on a
    // compound command line one matching simple command is enough. A path is
    // tested both as given and in its canonical form.
    bool matches(const QString &permissionType, const base::Json &arguments) const;
    // Allow-side matching: a regex must match from the start of every simple
    // command, or of the canonical path; command lines with hidden commands
    // are never allowed by a pattern.
    bool allows(const QString &permissionType, const base::Json &arguments) const;

    static QString derivePattern(const QString &value, const QString &permissionType);
    static QString deriveCommandPattern(const QString &commandLine);

    QString toString() const;

    friend bool operator==(const PermissionRule &a, const PermissionRule &b)
    {
        return a.tool == b.tool && a.arg == b.arg && a.pattern == b.pattern && a.mode == b.mode;
    }
};

size_t qHash(const PermissionRule &rule, size_t seed = 0);

} // namespace agent
