#include "agent/src/agent/client/llm_message.h"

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
