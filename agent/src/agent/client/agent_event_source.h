#pragma once

#include "agent/src/agent/entity/agent_event.h"

#include <QObject>

namespace agent {

// The device's stream of agent events received from other devices; remote
// proxies listen to it and keep the events of their own employee.
class AgentEventSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~AgentEventSource() override;

signals:
    void onAgentEvent(const agent::AgentEvent &event);
};

} // namespace agent
