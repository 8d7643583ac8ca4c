#pragma once

#include "app/service/ai/permission_rule_mode.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// One whitelist or blacklist entry of an employee's permission configuration.
// Immutable. Two rules are equal only when one is a copy of the other: the
// lists may hold rules of identical content, and deleting one must not take
// its twin.
class EmployeePermissionRule final
{
public:
    EmployeePermissionRule(QString tool, std::optional<QString> arg, QString pattern, PermissionRuleMode mode,
                           std::optional<base::DateTime> createTime);

    const QString &tool() const { return _tool; }
    const std::optional<QString> &arg() const { return _arg; }
    const QString &pattern() const { return _pattern; }
    PermissionRuleMode mode() const { return _mode; }
    const std::optional<base::DateTime> &createTime() const { return _createTime; }

    // Throws std::runtime_error for a value of the wrong type.
    static EmployeePermissionRule fromJson(const base::Json &map);
    // Keys tool, arg (when present), pattern, mode, createTime (when present).
    base::Json toJson() const;

    friend bool operator==(const EmployeePermissionRule &a, const EmployeePermissionRule &b)
    {
        return a._identity == b._identity;
    }

private:
    QString _tool;
    std::optional<QString> _arg;
    QString _pattern;
    PermissionRuleMode _mode;
    std::optional<base::DateTime> _createTime;
    quint64 _identity;
};

} // namespace tavrio
