#pragma once

#include "agent/src/agent/client/llm_message.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace agent {

struct LlmUsage
{
    int inputTokens = 0;
    int outputTokens = 0;
    friend bool operator==(const LlmUsage &, const LlmUsage &) = default;
};

struct LlmResponse
{
    QString text;
    QString thinking;
    QList<LlmToolCall> toolCalls;
    std::optional<LlmUsage> usage;
    QString finishReason;
};

// One item of a streamed chat.
struct LlmStreamEvent
{
    enum class Kind { textDelta, thinkingDelta, toolCallDelta, completion };
    Kind kind = Kind::textDelta;
    QString text;          // text and thinking deltas
    LlmToolCall toolCall;  // a call's id and name so far, with this delta's arguments piece
    LlmResponse response;  // completion
};

// A tool the model may call: name, description, JSON schema of its parameters.
struct LlmToolDefinition
{
    QString name;
    QString description;
    base::Json parameters = base::Json::object();
};

// Cancels the running request of a chat.
class AbortHandle final
{
public:
    AbortHandle();
    void abort();
    bool isAborted() const;
    void attach(QNetworkReply *reply);
    void detach();

private:
    struct State;
    std::shared_ptr<State> _state;
};

// The streamed chat capability of one provider kind.
class LlmChatClient
{
public:
    using EventSink = std::function<void(const LlmStreamEvent &)>;
    virtual ~LlmChatClient() = default;
    // Throws HttpClientError for transport and non-2xx failures, StateError
    // when the stream ends without its final event.
    virtual QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                EventSink onEvent, AbortHandle abort) = 0;
};

} // namespace agent
