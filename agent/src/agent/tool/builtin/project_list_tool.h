#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QList>

#include <functional>
#include <optional>

namespace agent {

// Lists, searches and shows the device's projects (their map forms), marking the agent's current one.
class ProjectListTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("project_list"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // "YYYY-MM-DD HH:mm" in the local zone of the process clock.
    static QString _formatTimestamp(qint64 ms);

    std::function<std::optional<QString>()> getCurrentProjectUuid;
    std::function<QCoro::Task<QList<base::Json>>()> listProjects;
    std::function<QCoro::Task<QList<base::Json>>(QString keyword)> searchProjects;
    std::function<QCoro::Task<std::optional<base::Json>>(QString uuid)> getProject;

private:
    QString _projectLines(const QList<base::Json> &projects) const;
    std::optional<QString> _currentUuid() const;
};

} // namespace agent
