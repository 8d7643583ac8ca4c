#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QStringList>

#include <chrono>

namespace agent {

struct ProcessOutput;

// Status, diff, log, commit, add, branch, checkout, stash and show, each a fixed git command line.
class GitOperationsTool final : public AgentTool
{
public:
    QString name() const override { return QStringLiteral("git_operations"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("git_operations"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("action"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;

    // Per git run; stash and log get the long one.
    std::chrono::milliseconds timeLimit{30000};
    std::chrono::milliseconds longTimeLimit{60000};
    QString gitProgram = QStringLiteral("git");

private:
    struct Run;
    struct Outcome;
    QCoro::Task<tool::ToolResult> _executeGit(QStringList arguments, QString label, Run run);
    QCoro::Task<Outcome> runGit(QStringList arguments, QString label, Run run);
    QCoro::Task<tool::ToolResult> _executeDiff(Run run);
    QCoro::Task<tool::ToolResult> _executeLog(Run run);
    QCoro::Task<tool::ToolResult> _executeCommit(QString message, Run run);
    QCoro::Task<ProcessOutput> start(QStringList arguments, const Run &run);
};

} // namespace agent
