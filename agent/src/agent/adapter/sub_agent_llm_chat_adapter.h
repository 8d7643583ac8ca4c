#pragma once

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/permission_manager.h"

namespace agent {

// The reduced conversation engine of a sub-agent: history in memory only, no
// compression, usage or retry reporting, no cancellation token, 100 rounds.
class SubAgentLlmChatAdapter final
{
public:
    using StreamSink = LlmChatAdapter::StreamSink;
    using CapabilityFactory = std::function<std::shared_ptr<LlmChatClient>(const ProviderConfig &config)>;

    static constexpr int kMaxRounds = 100;

    SubAgentLlmChatAdapter();
    ~SubAgentLlmChatAdapter();
    SubAgentLlmChatAdapter(const SubAgentLlmChatAdapter &) = delete;
    SubAgentLlmChatAdapter &operator=(const SubAgentLlmChatAdapter &) = delete;

    void initSession(const QString &sessionId);
    // Throws the validation or build error.
    void updateProvider(const base::Json &map, const CapabilityFactory &factory);
    void setContext(const base::Json &context);
    // Runs one task; items go to the sink as they happen.
    QCoro::Task<void> streamMessage(MessageInput input, StreamSink sink);
    void stopStreaming();
    void dispose();

    const QList<ChatMessage> &messages() const { return _messages; }
    void setSleeper(RetryUtil::Sleeper sleeper) { _sleep = std::move(sleeper); }

    std::shared_ptr<ToolRegistry> toolRegistry;
    // Decides the calls of tools that require permission (the sub-agent's forwarder); deny when unset.
    std::shared_ptr<ToolPermissionManager> permissionManager;
    std::function<void(const ToolEvent &)> onToolEvent;

    QString _buildSystemPrompt() const;

private:
    struct StreamResult
    {
        QString text;
        QString thinking;
        QList<LlmToolCall> toolCalls;
        std::optional<QString> error;
        bool hasContent = false;
        QString thinkingSignature;
    };
    struct ExecResult
    {
        QList<ToolResult> results;
    };

    QList<LlmMessage> _buildLlmMessages(const QString &systemPrompt) const;
    QCoro::Task<StreamResult> _callLlmStream(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                             std::function<void(const QString &)> onChunk);
    QCoro::Task<QList<ToolResult>> _executeToolCalls(QList<LlmToolCall> calls, QSet<QString> &alreadyCallsSet,
                                                     std::shared_ptr<ToolRegistry> registry);
    QCoro::Task<void> _run(MessageInput input, StreamSink sink);
    // The running task's waits: the one set, or a real wait its stop ends.
    RetryUtil::Sleeper _waits() const;

    std::shared_ptr<LlmChatClient> _chatCapability;
    std::optional<ProviderConfig> _providerConfig;
    QList<ChatMessage> _messages;
    std::optional<base::Json> _context;
    bool _isStreaming = false;
    bool _stopped = false;
    QList<std::shared_ptr<AgentTool>> _activeTools;
    std::optional<AbortHandle> _cancelToken;
    std::optional<QString> _sessionId;
    RetryUtil::Sleeper _sleep;
};

} // namespace agent
