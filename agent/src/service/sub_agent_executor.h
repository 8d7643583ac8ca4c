#pragma once

#include "agent/src/agent/adapter/sub_agent_llm_chat_adapter.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/service/agent_runtime_config.h"
#include "agent/src/service/sub_agent_result.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace agent {

class CommandSessionPool;

// A one-shot wait that can start again; the sub-agent's inactivity limit.
class InactivityDeadline
{
public:
    virtual ~InactivityDeadline();
    virtual void restart() = 0;
    virtual void stop() = 0;
    std::function<void()> onExpired;
};

// Sets up, runs and sums up one sub-agent run inside the parent's tool call.
class SubAgentExecutor final
{
public:
    using DeadlineFactory = std::function<std::unique_ptr<InactivityDeadline>(std::chrono::milliseconds limit)>;

    static constexpr std::chrono::milliseconds kInactivityLimit{30 * 60 * 1000};

    SubAgentExecutor();
    ~SubAgentExecutor();
    SubAgentExecutor(const SubAgentExecutor &) = delete;
    SubAgentExecutor &operator=(const SubAgentExecutor &) = delete;

    // Every failure after the configuration was resolved is a result with success false.
    QCoro::Task<SubAgentResult> execute(QString agentId, QString task, std::optional<QString> systemPrompt,
                                        QList<std::shared_ptr<AgentTool>> tools, std::optional<QStringList> contextFiles);

    static QString defaultSubAgentPrompt();

    // Stops every sub-agent this executor runs, as its parent's call is
    // cancelled: none goes on asking its model after the parent's turn ended.
    void cancel();

    std::function<QCoro::Task<std::optional<AgentRuntimeConfig>>(QString agentId)> resolveConfig;
    // Where the sub-agent's permission questions go: the parent agent's handler.
    ToolPermissionManager::RequestHandler permissionHandler;
    // The rules the sub-agent starts with: the parent's current configuration.
    std::function<std::optional<PermissionConfig>()> permissionConfigProvider;
    // The parent's free-read folders: a sub-agent reads no more without asking.
    std::function<ToolPathScope()> permissionScopeProvider;
    // None when the file cannot be read.
    std::function<QCoro::Task<std::optional<QString>>(QString path)> readFileContent;
    // The parent's background command sessions, handed to the sub-agent's bg_command.
    std::shared_ptr<CommandSessionPool> commandSessionPool;
    // Builds the model client of a configuration; the real clients by default.
    SubAgentLlmChatAdapter::CapabilityFactory capabilityFactory;
    // The inactivity limit's timer; a QTimer by default.
    DeadlineFactory deadlineFactory;
    RetryUtil::Sleeper sleeper;

private:
    QCoro::Task<QString> _composeMessage(QString task, std::optional<QStringList> contextFiles,
                                         std::shared_ptr<ToolPermissionManager> gate);

    std::unique_ptr<QNetworkAccessManager> _network;
    // Shared with the runs, which outlive a call into the executor.
    std::shared_ptr<QList<std::weak_ptr<SubAgentLlmChatAdapter>>> _running =
        std::make_shared<QList<std::weak_ptr<SubAgentLlmChatAdapter>>>();
};

} // namespace agent
