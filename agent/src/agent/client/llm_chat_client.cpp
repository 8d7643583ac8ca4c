/*
 * Default one-shot chat: streams without tools, drops the events and returns the finished
 * response.
 */
#include "agent/src/agent/client/llm_chat_client.h"

namespace agent {

QCoro::Task<LlmResponse> LlmChatClient::chat(QList<LlmMessage> messages, AbortHandle abort)
{
    co_return co_await streamChat(std::move(messages), {}, [](const LlmStreamEvent &) {}, std::move(abort));
}

} // namespace agent
