#pragma once

#include "agent/src/agent/entity/agent_event.h"

#include <QHash>
#include <QString>

namespace agent {

// What each employee's reply has streamed in its current round, from its
// agent's events. A round's text goes when the round ends: its message ends,
// a tool call stores it with the call, a retry streams it again from its
// start, the chat is cleared or the agent goes idle.
class StreamedRounds final
{
public:
    void onAgentEvent(const AgentEvent &event);
    QString textOf(const QString &employeeId) const { return _rounds.value(employeeId).text; }
    // The round under way was heard from its start; one joined in its middle
    // (this side started while it ran) was not.
    bool heardFromItsStart(const QString &employeeId) const { return _rounds.value(employeeId).fromStart; }
    // Counts the rounds ended, so an answer about an earlier one is known.
    quint64 roundOf(const QString &employeeId) const { return _rounds.value(employeeId).number; }
    // The whole text of a round joined in its middle, as its device tells it:
    // taken when it is still that round and holds all that was heard of it.
    bool takeWhole(const QString &employeeId, quint64 round, const QString &whole);

private:
    struct Round
    {
        QString text;
        quint64 number = 0;
        bool fromStart = false;
    };
    QHash<QString, Round> _rounds;
};

} // namespace agent
