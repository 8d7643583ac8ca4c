#pragma once

#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"

class QNetworkAccessManager;

namespace agent {

// The Google generative-language kind: streamGenerateContent as SSE. The key
// goes in the x-goog-api-key header, never in the address.
class GoogleChatClient final : public LlmChatClient
{
public:
    static constexpr const char *kDefaultBaseUrl = "https://generativelanguage.googleapis.com";

    GoogleChatClient(LlmClientSettings settings, QNetworkAccessManager *network);

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;
    QCoro::Task<LlmResponse> chat(QList<LlmMessage> messages, AbortHandle abort) override;
    base::Json requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const;

private:
    // Not streamed (generateContent), the answer is one object of the same form as each event.
    QCoro::Task<LlmResponse> _request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                      AbortHandle abort, bool streamed);

    LlmClientSettings _settings;
    QNetworkAccessManager *_network;
};

} // namespace agent
