#pragma once

#include "base/date_time.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// One permission question put to the user.
struct AgentPermissionRequest
{
    QString requestId;
    QString type;
    QString description;
    QString functionName;
    std::optional<QString> permissionPattern;
    std::optional<QString> permissionType;
    std::optional<base::Json> data;
    base::DateTime createTime;
    std::optional<QString> permissionArgKey;
    std::optional<QString> permissionArgValue;
    std::optional<QString> suggestedPattern;

    base::Json toMap() const;
    // Throws TypeError without requestId or type, FormatError for an unreadable createTime.
    static AgentPermissionRequest fromMap(const base::Json &map);
};

} // namespace agent
