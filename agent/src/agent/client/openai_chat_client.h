#pragma once

#include "agent/src/agent/client/llm_chat_client.h"

#include <QString>
#include <QStringList>

#include <optional>

class QNetworkAccessManager;

namespace agent {

// The OpenAI chat-completions kind, streamed as SSE. Tool-call deltas arrive
// by index with the id only on the first one; the index maps them back to it.
// DeepSeek speaks the same form with its reasoning_content, streamed or answered whole.
class OpenAiChatClient final : public LlmChatClient
{
public:
    static constexpr const char *kDefaultBaseUrl = "https://api.openai.com/v1";
    static constexpr const char *kDeepSeekBaseUrl = "https://api.deepseek.com/v1";

    OpenAiChatClient(LlmClientSettings settings, QNetworkAccessManager *network, bool streamed = true,
                     QString defaultBaseUrl = QString::fromLatin1(kDefaultBaseUrl), QString logTag = QStringLiteral("OpenAiChatClient"));

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;
    QCoro::Task<LlmResponse> chat(QList<LlmMessage> messages, AbortHandle abort) override;

    base::Json requestBody(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools) const;
    // The DeepSeek kind (built with DeepSeek's default base URL) wants reasoning_content back.
    bool sendsReasoningBack() const;

private:
    base::Json _body(const QList<LlmMessage> &messages, const QList<LlmToolDefinition> &tools, bool streamed) const;
    // Without `silenceBound` the request waits out its whole-request limit for the first byte.
    QCoro::Task<LlmResponse> _request(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                      AbortHandle abort, bool streamed, bool silenceBound);
    LlmResponse _readWhole(const QByteArray &body, const EventSink &onEvent) const;

    LlmClientSettings _settings;
    QNetworkAccessManager *_network;
    bool _streamed;
    QString _defaultBaseUrl;
    QString _logTag;
};

} // namespace agent
