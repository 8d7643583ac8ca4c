#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <chrono>
#include <QList>

#include <functional>
#include <memory>

namespace agent {

class CommandSession;
class CommandSessionPool;

// Starts long commands as background sessions and watches them with a monitor model.
class BgCommandTool final : public AgentTool
{
public:
    using MonitorLlm = std::function<QCoro::Task<std::optional<QString>>(QString prompt)>;

    QString name() const override { return QStringLiteral("bg_command"); }
    QString description() const override;
    base::Json inputJsonSchema() const override;
    bool requiresPermission() const override { return true; }
    QString permissionType() const override { return QStringLiteral("command_execute"); }
    std::optional<QString> permissionArgKey() const override { return QStringLiteral("command"); }
    QCoro::Task<tool::ToolResult> execute(base::Json arguments) override;
    // The user stopped the turn: the sessions that running "start" calls wait
    // for end with their whole process trees.
    void cancel() override;

    static QString buildMonitorPrompt(const QString &task, const QString &command, qint64 elapsedSeconds,
                                      const QString &stdoutTail, const QString &stderrTail);

    // Injected by the agent after registration.
    std::shared_ptr<CommandSessionPool> pool;
    MonitorLlm monitorLlm;
    // How often the monitor looks and how long one monitor call may take.
    std::chrono::milliseconds monitorInterval{10000};
    std::chrono::milliseconds monitorCallLimit{30000};

private:
    QCoro::Task<tool::ToolResult> start(base::Json arguments);
    QCoro::Task<void> monitor(std::shared_ptr<CommandSession> session, QString task);
    tool::ToolResult status(const base::Json &arguments) const;
    tool::ToolResult output(const base::Json &arguments) const;
    tool::ToolResult terminate(const base::Json &arguments) const;
    tool::ToolResult list() const;

    QList<std::weak_ptr<CommandSession>> _waitedFor;
    // Counts cancels, so one that comes while a session is still starting ends it once it is up.
    quint64 _cancels = 0;
};

} // namespace agent
