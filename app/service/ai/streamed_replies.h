#pragma once

#include "agent/src/agent/entity/agent_event.h"

#include <QHash>
#include <QString>

namespace tavrio {

// What each employee's reply has streamed in its current round, heard from
// the device's agent events from the start: a chat page that opens while the
// reply runs shows it from its first piece. A round's text goes when the
// round ends; the stored messages hold it from then on.
class StreamedReplies final
{
public:
    void onAgentEvent(const agent::AgentEvent &event);
    QString textOf(const QString &employeeId) const { return _text.value(employeeId); }

private:
    QHash<QString, QString> _text;
};

} // namespace tavrio
