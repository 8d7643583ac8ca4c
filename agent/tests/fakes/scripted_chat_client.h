#pragma once

#include "agent/src/agent/client/llm_chat_client.h"

#include <QList>

#include <exception>
#include <functional>

namespace agent::test {

// One scripted model answer.
struct ScriptedRound
{
    ScriptedRound() = default;
    ScriptedRound(QString text_, QString thinking_ = {}, QList<LlmToolCall> calls_ = {})
        : text(std::move(text_)), thinking(std::move(thinking_)), calls(std::move(calls_))
    {
    }

    QString text;
    QString thinking;
    QList<LlmToolCall> calls;
    std::exception_ptr error; // thrown instead of answering
    bool errorAfterDeltas = false; // `error` is thrown once the deltas went out, as a cut stream does
    bool streamDeltas = true;
};

// A chat capability that plays back rounds in order (the last one repeats) and records each request.
class ScriptedChatClient final : public LlmChatClient
{
public:
    using Script = std::function<ScriptedRound(int callIndex)>;
    explicit ScriptedChatClient(Script script) : _script(std::move(script)) {}

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;

    int calls() const { return _requests.size(); }
    const QList<QList<LlmMessage>> &requests() const { return _requests; }
    const QList<QList<LlmToolDefinition>> &toolLists() const { return _tools; }

private:
    Script _script;
    QList<QList<LlmMessage>> _requests;
    QList<QList<LlmToolDefinition>> _tools;
};

} // namespace agent::test
