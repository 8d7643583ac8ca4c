/*
 * Writes a permission question as JSON and reads it back. permissionPattern, permissionType and
 * data get a key in every map, while the last three fields get one only when they hold a value.
 * fromMap fills a local request, so a throw part way leaves the caller with nothing half read.
 */
#include "agent/src/entity/agent_permission_request.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

base::Json AgentPermissionRequest::toMap() const
{
    base::Json map = base::Json::object();
    map["requestId"] = requestId.toStdString();
    map["type"] = type.toStdString();
    map["description"] = description.toStdString();
    map["functionName"] = functionName.toStdString();
    map["permissionPattern"] = map_read::orNull(permissionPattern);
    map["permissionType"] = map_read::orNull(permissionType);
    // Absent data is written as an explicit null, which fromMap reads as absent again.
    map["data"] = data ? *data : base::Json();
    map["createTime"] = createTime.toIso8601().toStdString();
    if (permissionArgKey)
        map["permissionArgKey"] = permissionArgKey->toStdString();
    if (permissionArgValue)
        map["permissionArgValue"] = permissionArgValue->toStdString();
    if (suggestedPattern)
        map["suggestedPattern"] = suggestedPattern->toStdString();
    return map;
}

AgentPermissionRequest AgentPermissionRequest::fromMap(const base::Json &map)
{
    AgentPermissionRequest request;
    request.requestId = map_read::requireText(map, "requestId");
    request.type = map_read::requireText(map, "type");
    request.description = map_read::optText(map, "description").value_or(QString());
    request.functionName = map_read::optText(map, "functionName").value_or(QString());
    request.permissionPattern = map_read::optText(map, "permissionPattern");
    request.permissionType = map_read::optText(map, "permissionType");
    // A null counts as missing, and a list, text or number is refused, so data that was read is an
    // object. toMap does not check this: a request built in code with a list as data can be
    // written but not read back.
    if (const auto it = map.find("data"); it != map.end() && !it->is_null()) {
        if (!it->is_object())
            throw TypeError(QStringLiteral("data is not a map"));
        request.data = *it;
    }
    if (const auto time = map_read::optText(map, "createTime")) {
        const auto parsed = base::DateTime::parse(*time);
        if (!parsed)
            throw FormatError(QStringLiteral("createTime is not ISO 8601: ") + *time);
        // A time that is present but unreadable is an error, while a missing one is replaced by
        // the time of reading.
        request.createTime = *parsed;
    } else {
        request.createTime = base::DateTime::now();
    }
    request.permissionArgKey = map_read::optText(map, "permissionArgKey");
    request.permissionArgValue = map_read::optText(map, "permissionArgValue");
    request.suggestedPattern = map_read::optText(map, "suggestedPattern");
    return request;
}

} // namespace agent
