#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// What a sub-agent runs with: the parent's provider map, system prompt and context.
struct AgentRuntimeConfig
{
    std::optional<base::Json> providerConfig;
    std::optional<QString> systemPrompt;
    std::optional<base::Json> context;
};

} // namespace agent
