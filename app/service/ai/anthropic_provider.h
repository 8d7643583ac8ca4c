#pragma once

#include "app/service/ai/base_ai_provider.h"

#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"

#include <QNetworkAccessManager>
#include <QSet>

namespace tavrio {

// The Anthropic Messages protocol, for Anthropic and compatible endpoints.
// Its own error texts are English.
class AnthropicProvider final : public BaseAIProvider
{
public:
    // The real API refuses larger output limits than models allow.
    static constexpr int kDefaultMaxTokens = 8192;
    static constexpr int kTitleMaxTokens = 100;

    explicit AnthropicProvider(std::shared_ptr<ChatToolRunner> tools = nullptr);

    QCoro::Task<void> initialize(AIProviderConfig config) override;
    QCoro::Task<void> streamChat(QList<ChatMessage> messages, QString systemPrompt,
                                 QList<FunctionCallDefinition> functions, StepSink sink, agent::AbortHandle abort,
                                 TextDeltaSink onTextDelta = {}) override;
    QCoro::Task<std::optional<QString>> simpleChat(QString prompt, QString systemPrompt) override;

    static QList<agent::LlmMessage> convertMessages(const QList<ChatMessage> &history);
    static QList<agent::LlmToolDefinition> convertTools(const QList<FunctionCallDefinition> &definitions);

private:
    // False when the turn already ended with an error step or the consumer stopped.
    QCoro::Task<bool> _doToolUse(agent::LlmResponse response, QList<agent::LlmMessage> messages,
                                 QList<agent::LlmToolDefinition> tools, StepSink sink, agent::AbortHandle abort,
                                 TextDeltaSink onTextDelta);
    QCoro::Task<agent::LlmResponse> _send(const QList<agent::LlmMessage> &messages,
                                          const QList<agent::LlmToolDefinition> &tools, agent::AbortHandle abort,
                                          TextDeltaSink onTextDelta);

    QNetworkAccessManager _network;
    agent::LlmClientSettings _settings;
    std::unique_ptr<agent::LlmChatClient> _client;
};

} // namespace tavrio
