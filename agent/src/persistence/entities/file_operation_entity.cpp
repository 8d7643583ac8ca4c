#include "agent/src/persistence/entities/file_operation_entity.h"

#include "agent/src/persistence/entities/map_read.h"

#include <array>

namespace agent {

namespace {

constexpr std::array<const char *, 4> kTypes{"created", "modified", "deleted", "read"};

} // namespace

QString fileOperationTypeName(FileOperationType type)
{
    return QString::fromLatin1(kTypes[size_t(type)]);
}

FileOperationType fileOperationTypeFromString(const QString &text)
{
    for (size_t i = 0; i < kTypes.size(); ++i)
        if (text == QLatin1String(kTypes[i]))
            return FileOperationType(i);
    return FileOperationType::modified;
}

base::Json FileOperationEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["id"] = base::toStd(id);
    m["employeeId"] = base::toStd(employeeId);
    m["messageId"] = orNull(messageId);
    m["toolCallId"] = orNull(toolCallId);
    m["toolName"] = base::toStd(toolName);
    m["operationType"] = base::toStd(fileOperationTypeName(operationType));
    m["path"] = base::toStd(path);
    m["fileSize"] = orNull(fileSize);
    m["extra"] = extra ? *extra : base::Json();
    m["success"] = success;
    m["errorMessage"] = orNull(errorMessage);
    m["createdAt"] = createdAt;
    return m;
}

FileOperationEntity FileOperationEntity::fromMap(const base::Json &map)
{
    using namespace map_read;
    FileOperationEntity e;
    e.id = requireText(map, "id");
    e.employeeId = requireText(map, "employeeId");
    e.messageId = optText(map, "messageId");
    e.toolCallId = optText(map, "toolCallId");
    e.toolName = requireText(map, "toolName");
    e.operationType = fileOperationTypeFromString(optText(map, "operationType").value_or(QString()));
    e.path = requireText(map, "path");
    e.fileSize = optInt(map, "fileSize");
    if (auto it = map.find("extra"); it != map.end() && it->is_object())
        e.extra = *it;
    e.success = optBool(map, "success").value_or(true);
    e.errorMessage = optText(map, "errorMessage");
    e.createdAt = optTime(map, "createdAt").value_or(0);
    return e;
}

QString FileOperationEntity::toString() const
{
    return QStringLiteral("FileOperationEntity(id: ") % id % QStringLiteral(", tool: ") % toolName
        % QStringLiteral(", type: ") % fileOperationTypeName(operationType) % QStringLiteral(", path: ") % path
        % QStringLiteral(", success: ") % (success ? QStringLiteral("true") : QStringLiteral("false")) % u')';
}

} // namespace agent
