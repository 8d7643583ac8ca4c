#include "agent/src/device/impl/streamed_rounds.h"

namespace agent {

namespace {

QString textMember(const base::Json &data, const char *key)
{
    if (!data.is_object())
        return {};
    const auto it = data.find(key);
    return it != data.end() && it->is_string() ? base::fromStd(it->get<std::string>()) : QString();
}

} // namespace

void StreamedRounds::onAgentEvent(const AgentEvent &event)
{
    if (!event.employeeId || event.employeeId->isEmpty())
        return;
    const QString &employee = *event.employeeId;
    using Type = AgentEventType;
    switch (event.type) {
    case Type::streamDelta: _rounds[employee].text += textMember(event.data, "content"); return;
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
    Round &round = _rounds[employee];
    round.text.clear();
    ++round.number;
    round.fromStart = true;
}

bool StreamedRounds::takeWhole(const QString &employeeId, quint64 round, const QString &whole)
{
    const auto it = _rounds.find(employeeId);
    if (it == _rounds.end() || it->number != round || it->fromStart || !whole.endsWith(it->text))
        return false;
    it->text = whole;
    it->fromStart = true;
    return true;
}

} // namespace agent
