#include "app/service/ai/global_permission_type.h"

namespace tavrio {

const QList<GlobalPermissionTypeInfo> &globalPermissionTypes()
{
    using T = GlobalPermissionType;
    const auto path = std::optional<QString>(QStringLiteral("path"));
    const auto command = std::optional<QString>(QStringLiteral("command"));
    static const QList<GlobalPermissionTypeInfo> table{
        {T::fileRead, "file_read", "文件读取", "允许读取任何文件", path},
        {T::fileWrite, "file_write", "文件写入", "允许修改任何文件", path},
        {T::fileDelete, "file_delete", "文件删除", "允许删除任何文件", path},
        {T::filePatch, "file_patch", "文件补丁", "允许对文件进行补丁修改", path},
        {T::directoryCreate, "directory_create", "目录创建", "允许创建任何目录", path},
        {T::commandExecute, "command_execute", "命令执行", "允许执行任何命令", command},
        {T::bgCommand, "bg_command", "后台命令", "允许执行后台命令", command},
        {T::gitOperations, "git_operations", "Git操作", "允许执行Git相关操作", QStringLiteral("action")},
        {T::noteRead, "note_read", "笔记读取", "允许读取任何笔记", std::nullopt},
        {T::noteWrite, "note_write", "笔记写入", "允许修改任何笔记", std::nullopt},
        {T::documentRead, "document_read", "文档读取", "允许读取任何文档", std::nullopt},
        {T::documentWrite, "document_write", "文档写入", "允许修改任何文档", std::nullopt},
        {T::taskRead, "task_read", "任务读取", "允许读取任何任务", std::nullopt},
        {T::taskWrite, "task_write", "任务写入", "允许修改任何任务", std::nullopt},
    };
    return table;
}

const GlobalPermissionTypeInfo &globalPermissionTypeInfo(GlobalPermissionType type)
{
    return globalPermissionTypes().at(int(type));
}

std::optional<GlobalPermissionType> globalPermissionTypeFromKey(const QString &key)
{
    for (const GlobalPermissionTypeInfo &info : globalPermissionTypes())
        if (info.permissionType == key)
            return info.type;
    return std::nullopt;
}

std::optional<QString> permissionArgKeyFor(const QString &key)
{
    const auto type = globalPermissionTypeFromKey(key);
    return type ? globalPermissionTypeInfo(*type).argKey : std::nullopt;
}

} // namespace tavrio
