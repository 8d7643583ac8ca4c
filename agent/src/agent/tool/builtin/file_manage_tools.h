#pragma once

#include "agent/src/agent/tool/agent_tool.h"

namespace agent {

// Lists a folder, flat or recursive, without following links.
class FileListTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_list"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    QStringList readPaths(const base::Json &arguments) const override { return textArguments(arguments, {"path"}); }
};

// Describes one file or folder.
class FileInfoTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_info"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    QStringList readPaths(const base::Json &arguments) const override { return textArguments(arguments, {"path"}); }
};

// Copies a file or a folder tree.
class FileCopyTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_copy"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_write"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("destination"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    QStringList readPaths(const base::Json &arguments) const override { return textArguments(arguments, {"source"}); }

    static QString _formatSize(qint64 bytes);
};

// Deletes a file, or a folder with its contents when asked.
class FileDeleteTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_delete"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_delete"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
};

class DirectoryCreateTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("directory_create"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("directory_create"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
};

} // namespace agent
