#pragma once

#include "agent/src/agent/client/llm_message.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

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
    // Anthropic signs its thinking; the block goes back with the signature or not at all.
    QString thinkingSignature;
};

inline constexpr qint64 kDefaultIdleTimeoutMs = 120'000;

struct LlmClientSettings
{
    QString model;
    std::optional<QString> apiKey;
    std::optional<QString> baseUrl;
    double temperature = 0.7;
    std::optional<int> maxTokens;
    std::optional<double> topP;
    std::optional<QStringList> stop;
    bool logRequests = false;
    std::optional<qint64> requestTimeoutMs;       // the whole request
    qint64 idleTimeoutMs = kDefaultIdleTimeoutMs; // a stream with no byte for this long has stalled
    // The adapter asks for plain answers; a recognised effort still reaches
    // the providers that take one.
    bool reasoning = false;
    std::optional<QString> reasoningEffort; // lower-case: minimal, low, medium, high or xhigh
};

// One item of a streamed chat.
struct LlmStreamEvent
{
    enum class Kind { textDelta, thinkingDelta, toolCallDelta, completion };
    Kind kind = Kind::textDelta;
    QString text;         // text and thinking deltas
    LlmToolCall toolCall; // a call's id and name so far, with this delta's arguments piece
    LlmResponse response; // completion
};

// A tool the model may call: name, description, JSON schema of its parameters.
struct LlmToolDefinition
{
    QString name;
    QString description;
    base::Json parameters = base::Json::object();
};

// Cancels the running request of a chat.
// The assistant message that carried `calls`, with the response's thinking kept
// where each provider kind reads it back.
LlmMessage toolUseMessage(const LlmResponse &response, QList<LlmToolCall> calls);

class AbortHandle final
{
public:
    AbortHandle();
    void abort();
    bool isAborted() const;
    void attach(QNetworkReply *reply);
    void detach();
    // Waits `ms`, ended early by abort(); false when aborted.
    QCoro::Task<bool> wait(qint64 ms) const;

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
    // Throws HttpClientError for transport and non-2xx failures, timeouts and
    // error events inside the stream; StateError when the stream ends without its final event.
    virtual QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                EventSink onEvent, AbortHandle abort) = 0;
    // One request without tools, answered whole: a one-shot question outside
    // any conversation. A kind without such a form streams it.
    virtual QCoro::Task<LlmResponse> chat(QList<LlmMessage> messages, AbortHandle abort);
};

} // namespace agent
