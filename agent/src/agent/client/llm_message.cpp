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

} // namespace agent
