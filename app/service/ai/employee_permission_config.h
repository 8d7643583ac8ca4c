#pragma once

#include "app/service/ai/employee_permission_rule.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// The text of an employee record's permissionConfig: {"whitelist":[…],"blacklist":[…]}.
struct EmployeePermissionConfig
{
    QList<EmployeePermissionRule> whitelist;
    QList<EmployeePermissionRule> blacklist;
    // Entries that could not be read, as they were stored. They are written
    // back after the readable rules of their list, so an edit made beside a
    // broken entry never loses it.
    QList<base::Json> unreadableWhitelist;
    QList<base::Json> unreadableBlacklist;
    // Why something could not be read; empty when all was read.
    QStringList errors;

    int unreadableCount() const { return int(unreadableWhitelist.size() + unreadableBlacklist.size()); }

    // Never throws: what cannot be read lands in `errors`.
    static EmployeePermissionConfig read(const std::optional<QString> &text);
    // Compact, both lists always written, non-ASCII characters as they are.
    QString toJsonString() const;
};

} // namespace tavrio
