#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <atomic>
#include <memory>

namespace agent {

// Reads a text file whole or as a numbered window of lines.
class FileReadTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_read"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_read"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    void cancel() override;

    static QString _formatBytes(qint64 bytes);

private:
    std::weak_ptr<std::atomic_bool> _cancelled;
};

// Creates, replaces or extends a text file.
class FileWriteTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_write"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_write"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
};

// Replaces exact text pieces of a file, all of them or none.
class FilePatchTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("file_patch"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("file_patch"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("path"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
};

} // namespace agent
