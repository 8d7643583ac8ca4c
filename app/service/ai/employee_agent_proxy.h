#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

// The agent proxy of an employee on its current device, made if need be,
// without opening a chat session; none (the failure logged) when the device
// layer cannot give one. A page that changes what the agent runs asks this
// when it was not handed a proxy, so the change reaches the running agent
// instead of only this device's records.
QCoro::Task<agent::CachedAgentProxy *> lookUpEmployeeAgentProxy(QString employeeId);

} // namespace tavrio
