#pragma once

#include "app/service/ai/base_ai_provider.h"

#include "agent/src/agent/client/llm_chat_client.h"

#include <QNetworkAccessManager>
#include <QSet>

namespace tavrio {

// The OpenAI chat-completions protocol, for OpenAI, DeepSeek and every
// compatible endpoint.
class OpenAIProvider final : public BaseAIProvider
{
public:
    explicit OpenAIProvider(std::shared_ptr<ChatToolRunner> tools = nullptr);

    QCoro::Task<void> initialize(AIProviderConfig config) override;
    QCoro::Task<void> streamChat(QList<ChatMessage> messages, QString systemPrompt,
                                 QList<FunctionCallDefinition> functions, StepSink sink, agent::AbortHandle abort,
                                 TextDeltaSink onTextDelta = {}) override;
    QCoro::Task<std::optional<QString>> simpleChat(QString prompt, QString systemPrompt) override;

    static QList<agent::LlmMessage> convertMessages(const QList<ChatMessage> &history, const QString &systemPrompt);
    static QList<agent::LlmToolDefinition> convertTools(const QList<FunctionCallDefinition> &definitions);

private:
    QCoro::Task<void> _doStreamChat(QList<ChatMessage> messages, QString systemPrompt,
                                    QList<FunctionCallDefinition> functions, StepSink sink, agent::AbortHandle abort,
                                    TextDeltaSink onTextDelta);
    QCoro::Task<void> _doToolUse(agent::LlmResponse response, QList<agent::LlmMessage> messages,
                                 QList<agent::LlmToolDefinition> tools, StepSink sink, agent::AbortHandle abort,
                                 TextDeltaSink onTextDelta);

    QNetworkAccessManager _network;
    std::unique_ptr<agent::LlmChatClient> _client;
};

} // namespace tavrio
