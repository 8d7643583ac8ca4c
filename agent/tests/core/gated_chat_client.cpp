/*
 * Plays one scripted turn per call: the deltas first, then an optional hold, then either an
 * exception or a completion event followed by the same response as the return value.
 */
#include "agent/tests/core/gated_chat_client.h"

#include "agent/src/agent/adapter/llm_loop_records.h"

#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace agent::test {

QCoro::Task<LlmResponse> GatedChatClient::streamChat(QList<LlmMessage>, QList<LlmToolDefinition>, EventSink onEvent,
                                                     AbortHandle abort)
{
    // The index is read before calls goes up, so with two turns the calls play turns 0, 1, 1. An
    // empty list would break last().
    const Turn turn = turns.value(calls, turns.last());
    ++calls;
    QString text;
    for (const QString &delta : turn.deltas) {
        text += delta;
        onEvent({LlmStreamEvent::Kind::textDelta, delta, {}, {}});
    }
    if (turn.hold) {
        holding = true;
        // A release() made before the hold began does not count.
        _released = false;
        while (!_released && (lingerOnAbort || !abort.isAborted()))
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        holding = false;
        if (abort.isAborted())
            throw RetryCancelledException();
    }
    if (turn.failure)
        throw base::Error(*turn.failure);
    const LlmResponse response{text, {}, turn.calls, turn.usage, QStringLiteral("stop"), {}};
    onEvent({LlmStreamEvent::Kind::completion, {}, {}, response});
    co_return response;
}

} // namespace agent::test
