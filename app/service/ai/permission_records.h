#pragma once

#include "app/service/ai/permission_request.h"
#include "base/json_util.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace tavrio {

// The stored forms of the remembered rules: a session's rules in the settings,
// and the per-category configurations of the project and global stores.
// One remembered rule of a chat session, as the settings store keeps it.
struct PermissionRule
{
    QString id;
    PermissionType permissionType = PermissionType::other;
    QString pattern;
    bool isAllowed = true;
    std::optional<QString> projectUuid;
    std::optional<QString> sessionId;
    QDateTime createdAt;

    // Throws on a missing id or pattern and on wrong value types.
    static PermissionRule fromJson(const base::Json &json);
    base::Json toJson() const;
    bool matches(const QString &value) const;
};

// A rule of the project and global stores.
struct StoredPermissionRule
{
    QString pattern;
    QString description;
    bool isAllowed = true;

    static StoredPermissionRule fromJson(const base::Json &json);
    base::Json toJson() const;
};

struct GlobalPermissionConfig
{
    bool enabled = false;
    QList<StoredPermissionRule> rules;

    static GlobalPermissionConfig fromJson(const base::Json &json);
    base::Json toJson() const;
};

struct ProjectPermissionConfig
{
    bool enabled = false;
    base::Json options = base::Json::object();
    QList<StoredPermissionRule> rules;

    static ProjectPermissionConfig fromJson(const base::Json &json);
    base::Json toJson() const;
};

// The category a permission type is filed under in the project and global stores; nullopt for `other`.
std::optional<QString> permissionCategoryCode(PermissionType type);

} // namespace tavrio
