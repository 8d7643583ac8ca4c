#pragma once

#include "agent/src/agent/client/llm_chat_client.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace agent::test {

// A model that answers from a list of turns (the last one repeats). A held
// turn sends its deltas, then waits until the test releases it or the call
// is aborted, so a test can act while a run is mid-stream.
class GatedChatClient final : public LlmChatClient
{
public:
    struct Turn
    {
        Turn(QStringList deltas_ = {}, bool hold_ = false, LlmUsage usage_ = {10, 5}, QList<LlmToolCall> calls_ = {})
            : deltas(std::move(deltas_)), hold(hold_), usage(usage_), calls(std::move(calls_))
        {
        }
        QStringList deltas;
        bool hold;
        LlmUsage usage;
        QList<LlmToolCall> calls;
        // Set: the call fails with it after the deltas, as a provider's error does.
        std::optional<QString> failure;
    };

    QList<Turn> turns{Turn{{QStringLiteral("好的")}}};
    int calls = 0;
    bool holding = false;
    // A held turn that is aborted still waits for release() before it ends,
    // as a stream whose abort comes back late.
    bool lingerOnAbort = false;

    void release() { _released = true; }

    QCoro::Task<LlmResponse> streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools, EventSink onEvent,
                                        AbortHandle abort) override;

private:
    bool _released = false;
};

} // namespace agent::test
