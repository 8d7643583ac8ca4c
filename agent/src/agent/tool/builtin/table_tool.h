#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <functional>
#include <optional>

namespace agent {

// One row of a tool table: everything the registry and the loop look up, plus the handler.
struct ToolSpec
{
    using Handler = std::function<QCoro::Task<tool::ToolResult>(base::Json arguments)>;

    QString name;
    QString description;
    base::Json inputJsonSchema = base::Json::object();
    bool requiresPermission = false;
    std::optional<QString> permissionType; // the name when absent
    std::optional<QString> permissionArgKey;
    // Arguments naming paths the call reads (checked as reads by the permission manager).
    QStringList readPathKeys;
    Handler handler; // required for a tool that is executed
};

// A tool made from a table row.
class TableTool final : public AgentTool
{
public:
    explicit TableTool(ToolSpec spec);

    QString name() const override { return _spec.name; }
    QString description() const override { return _spec.description; }
    base::Json inputJsonSchema() const override { return _spec.inputJsonSchema; }
    bool requiresPermission() const override { return _spec.requiresPermission; }
    QString permissionType() const override { return _spec.permissionType.value_or(_spec.name); }
    std::optional<QString> permissionArgKey() const override { return _spec.permissionArgKey; }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    QStringList readPaths(const base::Json &arguments) const override;

private:
    ToolSpec _spec;
};

} // namespace agent
