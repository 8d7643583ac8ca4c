/*
 * Gives messages their provider role, attaches thinking in the form each provider reads back, and
 * makes call ids. toolUseMessage joins these for an assistant turn that called tools, taking text
 * and thinking from the response.
 */
#include "agent/src/agent/client/llm_message.h"

#include "agent/src/agent/client/llm_chat_client.h"

#include <QUuid>

namespace agent {

QString LlmMessage::role() const
{
    switch (kind) {
    case Kind::userText: return QStringLiteral("user");
    case Kind::system: return QStringLiteral("system");
    case Kind::assistantText:
    case Kind::toolUse: return QStringLiteral("assistant");
    case Kind::toolResult: break;
    }
    return QStringLiteral("tool");
}

LlmMessage &LlmMessage::withThinking(const QString &thinking, const QString &signature)
{
    // With no thinking the message stays unchanged, even if a signature was given.
    if (thinking.isEmpty())
        return *this;
    extensions.insert(QStringLiteral("deepseek"), base::Json{{"reasoning_content", base::toStd(thinking)}});
    base::Json block{{"type", "thinking"}, {"thinking", base::toStd(thinking)}};
    if (!signature.isEmpty())
        block["signature"] = base::toStd(signature);
    // Inserting replaces an earlier entry under the same key, so a second call overwrites the
    // thinking instead of adding a block.
    extensions.insert(QStringLiteral("anthropic"), base::Json{{"contentBlocks", base::Json::array({block})}});
    return *this;
}

LlmMessage toolUseMessage(const LlmResponse &response, QList<LlmToolCall> calls)
{
    LlmMessage m = LlmMessage::toolUse(response.text, std::move(calls));
    m.withThinking(response.thinking, response.thinkingSignature);
    return m;
}

QString newLlmCallId()
{
    // Id128 is 32 hex digits without dashes; 24 are kept, so an id has 29 characters with its
    // prefix.
    return QStringLiteral("call_") + QUuid::createUuid().toString(QUuid::Id128).left(24);
}

// Unlike role(), this tells assistantText and toolUse apart.
QString llmMessageKindName(LlmMessage::Kind kind)
{
    switch (kind) {
    case LlmMessage::Kind::userText: return QStringLiteral("userText");
    case LlmMessage::Kind::system: return QStringLiteral("system");
    case LlmMessage::Kind::assistantText: return QStringLiteral("assistantText");
    case LlmMessage::Kind::toolUse: return QStringLiteral("toolUse");
    case LlmMessage::Kind::toolResult: break;
    }
    return QStringLiteral("toolResult");
}

} // namespace agent
