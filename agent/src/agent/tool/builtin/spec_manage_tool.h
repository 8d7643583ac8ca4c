#pragma once

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/persistence/entities/todo_entities.h"

#include <QList>

#include <functional>
#include <optional>

namespace agent {

// The model's persistent list of spec items; the agent binds the operations to its SpecStore.
class SpecManageTool final : public AgentTool
{
public:
    using Specs = QList<SpecItemEntity>;

    QString name() const override { return QStringLiteral("spec_manage"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    std::optional<QString> employeeId;
    std::function<QCoro::Task<Specs>(QString employeeId)> getActiveSpecs;
    std::function<QCoro::Task<Specs>(QString employeeId, int limit)> getCompletedSpecs;
    std::function<QCoro::Task<void>(SpecItemEntity item)> saveSpec;
    std::function<QCoro::Task<void>(QString specId, QString status)> updateSpecStatus;
    std::function<QCoro::Task<void>(QString specId, std::optional<QString> title, std::optional<QString> content)>
        updateSpecContent;
    std::function<QCoro::Task<void>(QString specId)> deleteSpec;
    std::function<QCoro::Task<void>(QString employeeId)> clearCompletedSpecs;
    std::function<void(QString kind, base::Json data)> emitEvent;

private:
    QCoro::Task<tool::ToolResult> _list(std::optional<QString> scope);
    void _emit(base::Json data) const;
};

} // namespace agent
