#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>
#include <map>

namespace agent {
class AgentImpl;
}

namespace agent::test {

// The serving side of the agent methods the proxies send, over one local
// agent: enough of it to drive a remote proxy end to end in tests.
using AgentHandler = std::function<QCoro::Task<base::Json>(base::Json params)>;
std::map<QString, AgentHandler> agentHandlers(AgentImpl &agent);

// An invoke function that calls the handlers in this process and answers
// the RPC reply map, as the RPC layer would.
std::function<QCoro::Task<base::Json>(QString, base::Json)> inProcessInvoker(std::map<QString, AgentHandler> handlers);

} // namespace agent::test
