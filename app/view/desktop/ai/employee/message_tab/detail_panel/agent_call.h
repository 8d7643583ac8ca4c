#pragma once

#include <qcoro/qcorotask.h>

#include "agent/src/agent/client/cached_agent_proxy.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

using AgentCall = std::function<QCoro::Task<void>(agent::CachedAgentProxy &proxy)>;

// Runs one agent call nobody waits for. Without a proxy it asks the current
// space's device for the employee's one (handed to `keepProxy` while `owner`
// lives); with neither it does nothing. A failure is only logged under `failText`.
QCoro::Task<void> runAgentCall(QPointer<QObject> owner, QPointer<agent::CachedAgentProxy> proxy,
                               std::optional<QString> employeeId, AgentCall call, QString failText,
                               std::function<void(agent::CachedAgentProxy *)> keepProxy = {});

} // namespace tavrio
