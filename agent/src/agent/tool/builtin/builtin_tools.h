#pragma once

#include "agent/src/agent/tool/agent_tool.h"

#include <QList>

#include <memory>

namespace agent {

struct BuiltinTools
{
    // 25 new instances on every call, in their fixed order.
    static QList<std::shared_ptr<AgentTool>> all();
};

} // namespace agent
