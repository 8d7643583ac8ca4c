#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QList>

#include <functional>

namespace agent {

// Registers, lists and deletes timed work of the agent's employee; the device
// layer binds the operations to its scheduled-task manager.
class ScheduleTaskTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("schedule_task"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // Fails with the scheduler's error when the schedule is not valid.
    std::function<QCoro::Task<base::Json>(base::Json task)> onCreateTask;
    std::function<QCoro::Task<bool>(QString taskId)> onCancelTask;
    std::function<QCoro::Task<QList<base::Json>>()> onListTasks;

private:
    QCoro::Task<tool::ToolResult> _create(base::Json arguments);
    QCoro::Task<tool::ToolResult> _list();
    QCoro::Task<tool::ToolResult> _delete(std::optional<QString> taskId);
};

} // namespace agent
