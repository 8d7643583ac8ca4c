#pragma once

#include "agent/tests/fakes/fake_llm_server.h"
#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio::test {

using Reply = agent::test::FakeLlmServer::Reply;

// Recorded answers of the OpenAI chat-completions and Anthropic Messages APIs.
QByteArray oaChunk(const QByteArray &delta, const char *finish = nullptr);
Reply oaText(const QByteArray &text);
Reply oaCall(const QByteArray &id);
Reply status(int code);
QByteArray event(const QByteArray &json);
Reply anText(const QByteArray &text);
Reply anCall(const QByteArray &id);
// A tool round that thinks first, its thinking signed.
Reply anThinkingCall(const QByteArray &id, const QByteArray &signature);

// What the real endpoints refuse: a tool answer without the call it answers,
// roles that do not alternate (Anthropic), an output limit past the model's.
std::optional<QString> invalidOpenAi(const base::Json &body);
std::optional<QString> invalidAnthropic(const base::Json &body);

} // namespace tavrio::test
