#pragma once

#include "agent/src/agent/client/llm_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"

class QNetworkAccessManager;

namespace agent {

// A local Ollama model server: POST /api/chat, answered as NDJSON lines, the
// last one with "done": true and the token counts. Without a base URL the
// server on this machine at port 11434 is used.
class OllamaChatClient final : public LlmChatClient
{
public:
    static constexpr const char *kDefaultBaseUrl = "http://localhost:11434";

    OllamaChatClient(LlmClientSettings settings, QNetworkAccessManager *network);

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;
    QCoro::Task<LlmResponse> chat(QList<LlmMessage> messages, AbortHandle abort) override;
    base::Json requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const;

private:
    base::Json _body(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools, bool streamed) const;
    // Not streamed, the answer is one object of the same form as the last line.
    QCoro::Task<LlmResponse> _request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                      AbortHandle abort, bool streamed);

    LlmClientSettings _settings;
    QNetworkAccessManager *_network;
};

} // namespace agent
