#include "agent/tests/fakes/scripted_chat_client.h"

namespace agent::test {

QCoro::Task<LlmResponse> ScriptedChatClient::streamChat(QList<LlmMessage> messages, QList<LlmToolDefinition> tools,
                                                        EventSink onEvent, AbortHandle)
{
    const ScriptedRound round = _script(_requests.size());
    _requests << messages;
    _tools << tools;
    if (round.error && !round.errorAfterDeltas)
        std::rethrow_exception(round.error);
    LlmResponse response{round.text, round.thinking, round.calls, LlmUsage{10, 5}, QStringLiteral("stop"), {}};
    if (round.streamDeltas) {
        if (!round.thinking.isEmpty())
            onEvent({LlmStreamEvent::Kind::thinkingDelta, round.thinking, {}, {}});
        if (!round.text.isEmpty())
            onEvent({LlmStreamEvent::Kind::textDelta, round.text, {}, {}});
        for (const auto &call : round.calls)
            onEvent({LlmStreamEvent::Kind::toolCallDelta, {}, call, {}});
    }
    if (round.error)
        std::rethrow_exception(round.error);
    onEvent({LlmStreamEvent::Kind::completion, {}, {}, response});
    co_return response;
}

} // namespace agent::test
