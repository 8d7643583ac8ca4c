#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The permission types an employee's rule lists are kept for, in the order the
// permission tab shows them.
enum class GlobalPermissionType {
    fileRead,
    fileWrite,
    fileDelete,
    filePatch,
    directoryCreate,
    commandExecute,
    bgCommand,
    gitOperations,
    noteRead,
    noteWrite,
    documentRead,
    documentWrite,
    taskRead,
    taskWrite,
};

struct GlobalPermissionTypeInfo
{
    GlobalPermissionType type;
    // The `tool` of the type's rules, as the agent names the permission.
    QString permissionType;
    QString label;
    QString description;
    // The tool argument a rule's pattern is matched against; none for types
    // whose rules match the whole call.
    std::optional<QString> argKey;
};

// All fourteen, in table order.
const QList<GlobalPermissionTypeInfo> &globalPermissionTypes();
const GlobalPermissionTypeInfo &globalPermissionTypeInfo(GlobalPermissionType type);
std::optional<GlobalPermissionType> globalPermissionTypeFromKey(const QString &key);
// The argument key of the type whose key is `key`; none for unknown keys too.
std::optional<QString> permissionArgKeyFor(const QString &key);

} // namespace tavrio
