#include "app/service/ai/agent_tool_permissions.h"

#include <QHash>

namespace tavrio {

std::optional<ToolPermission> agentToolPermission(const QString &name)
{
    static const QHash<QString, ToolPermission> tools = [] {
        const QString unknownFile = QStringLiteral("未知文件");
        auto file = [](PermissionType type, const char *verb, const QString &missing) {
            return ToolPermission(type).describedWith(QString::fromUtf8(verb), "path", missing).remembersKeyFolder();
        };
        QHash<QString, ToolPermission> t;
        t.insert(QStringLiteral("file_read"), file(PermissionType::fileRead, "读取文件: ", unknownFile));
        t.insert(QStringLiteral("file_write"), file(PermissionType::fileWrite, "写入文件: ", unknownFile).writesFiles());
        t.insert(QStringLiteral("file_patch"), file(PermissionType::fileWrite, "补丁文件: ", unknownFile).writesFiles());
        t.insert(QStringLiteral("file_delete"), file(PermissionType::fileDelete, "删除文件: ", unknownFile).writesFiles());
        t.insert(QStringLiteral("directory_create"),
                 file(PermissionType::directoryList, "创建目录: ", QStringLiteral("未知目录")).writesFiles());
        const auto command = ToolPermission(PermissionType::bashCommand)
                                 .describedWith(QStringLiteral("执行命令: "), "command", QStringLiteral("未知命令"));
        t.insert(QStringLiteral("command_execute"), command);
        t.insert(QStringLiteral("bg_command"), command);
        t.insert(QStringLiteral("git_operations"),
                 ToolPermission(PermissionType::bashCommand)
                     .keyedByArgument("action", QStringLiteral("git_"))
                     .describedWith(QStringLiteral("Git操作: "), "action", QStringLiteral("未知操作"))
                     .remembersKeyFolder());
        return t;
    }();
    const auto it = tools.constFind(name);
    if (it == tools.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace tavrio
