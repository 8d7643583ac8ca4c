#pragma once

#include "app/service/ai/ai_provider_config.h"
#include "app/service/ai/chat_message.h"
#include "app/service/ai/stream_records.h"

#include "agent/src/agent/client/llm_chat_client.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrio {

// The outcome of one tool call.
struct ChatToolResult
{
    bool success = false;
    std::optional<base::Json> data;
    std::optional<QString> error;
};

// The tools the direct chat path offers a model, and the dispatcher that runs them.
class ChatToolRunner
{
public:
    virtual ~ChatToolRunner() = default;
    virtual QList<FunctionCallDefinition> definitions() const = 0;
    // Reports every failure in the result; never throws.
    virtual QCoro::Task<ChatToolResult> executeFunction(QString name, base::Json arguments,
                                                        std::optional<QString> projectUuid,
                                                        std::optional<QString> sessionId, QString spaceId) = 0;
};

// The consumer of a reply: false stops the provider at its next step.
using StepSink = std::function<bool(const StreamChatResponse &)>;
// Told each piece of a reply's text as it arrives, before the step that
// carries the round's whole text: what a stop keeps of a reply under way.
using TextDeltaSink = std::function<void(const QString &)>;

// A model protocol as the direct chat service drives it.
class BaseAIProvider
{
public:
    // A turn runs at most this many tool rounds, as the agent loop does.
    static constexpr int kMaxToolRounds = 200;

    BaseAIProvider(AIProviderConfig placeholder, std::shared_ptr<ChatToolRunner> tools);
    virtual ~BaseAIProvider() = default;

    virtual QCoro::Task<void> initialize(AIProviderConfig config) = 0;
    // `abort` belongs to the turn: aborting it ends the request or retry wait under way at once.
    virtual QCoro::Task<void> streamChat(QList<ChatMessage> messages, QString systemPrompt,
                                         QList<FunctionCallDefinition> functions, StepSink sink,
                                         agent::AbortHandle abort, TextDeltaSink onTextDelta = {}) = 0;
    virtual QCoro::Task<std::optional<QString>> simpleChat(QString prompt, QString systemPrompt) = 0;

    QCoro::Task<AIAction> executeFunctionCall(FunctionCall call);
    QList<FunctionCallDefinition> supportedFunctions() const;
    void setSessionInfo(std::optional<QString> projectUuid, std::optional<QString> sessionId);

    const AIProviderConfig &config() const { return _config; }
    bool isInitialized() const { return _initialized; }
    const std::optional<QString> &projectUuid() const { return _projectUuid; }
    const std::optional<QString> &sessionId() const { return _sessionId; }

protected:
    // The step that tells the consumer of an executed call.
    static StreamChatResponse callStep(const AIAction &action, const QString &name, const QString &arguments);
    // A stored tool result as plain context: stored results carry no call id,
    // so they cannot be replayed as protocol tool messages.
    static QString storedResultText(const ChatMessage &message);
    // A client event handler that passes only reply text on.
    static agent::LlmChatClient::EventSink textDeltas(TextDeltaSink onTextDelta);

    AIProviderConfig _config;
    bool _initialized = false;

private:
    std::shared_ptr<ChatToolRunner> _tools;
    std::optional<QString> _projectUuid;
    std::optional<QString> _sessionId;
};

} // namespace tavrio
