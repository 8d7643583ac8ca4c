#include "app/service/ai/streamed_replies.h"

namespace tavrio {

namespace {

QString textMember(const base::Json &data, const char *key)
{
    if (!data.is_object())
        return {};
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? base::fromStd(it->get<std::string>()) : QString();
}

} // namespace

void StreamedReplies::onAgentEvent(const agent::AgentEvent &event)
{
    if (!event.employeeId || event.employeeId->isEmpty())
        return;
    const QString &employee = *event.employeeId;
    using Type = agent::AgentEventType;
    switch (event.type) {
    case Type::streamDelta: _text[employee] += textMember(event.data, "content"); return;
    case Type::messageStatusChanged: {
        // A message still queued or running keeps its round; any other status ends it.
        const QString status = textMember(event.data, "status");
        if (status == u"queued" || status == u"processing")
            return;
        break;
    }
    case Type::agentStatusChanged:
        if (textMember(event.data, "status") != u"idle")
            return;
        break;
    // A new message, a tool call (the round's text is stored with it), a
    // retry (the round streams again from its start) and a cleared chat.
    case Type::messageStarted:
    case Type::toolCallStart:
    case Type::toolCallResult:
    case Type::llmRetrying:
    case Type::sessionCleared: break;
    default: return;
    }
    _text.remove(employee);
}

} // namespace tavrio
