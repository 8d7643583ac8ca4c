#pragma once

#include "agent/src/agent/client/client_retry_policy.h"
#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"

class QNetworkAccessManager;

namespace agent {

// The Anthropic messages kind: SSE of content blocks (text, thinking,
// tool_use with its input streamed as partial JSON). The key travels in
// x-api-key.
class AnthropicChatClient final : public LlmChatClient
{
public:
    static constexpr const char *kDefaultBaseUrl = "https://api.anthropic.com";
    static constexpr const char *kApiVersion = "2023-06-01";
    static constexpr int kDefaultMaxTokens = 4096;

    // Without a retry policy every request goes out once: the agent's loop retries on its own.
    AnthropicChatClient(LlmClientSettings settings, QNetworkAccessManager *network,
                        std::optional<ClientRetryPolicy> retry = std::nullopt);

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;
    QCoro::Task<LlmResponse> chat(QList<LlmMessage> messages, AbortHandle abort) override;
    base::Json requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const;

private:
    QCoro::Task<LlmResponse> _answerOnce(QList<LlmMessage> messages, AbortHandle abort, std::shared_ptr<bool> started);
    QCoro::Task<LlmResponse> _streamOnce(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                         AbortHandle abort, std::shared_ptr<bool> started);

    LlmClientSettings _settings;
    QNetworkAccessManager *_network;
    std::optional<ClientRetryPolicy> _retry;
};

} // namespace agent
