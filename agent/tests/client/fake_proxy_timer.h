#pragma once

#include "agent/src/agent/client/proxy_timer.h"

#include <memory>
#include <vector>

namespace agent::test {

// Timers a test fires by hand; the hub keeps them in creation order.
struct FakeTimerHub
{
    struct State
    {
        std::function<void()> fire;
        int lastDelayMs = -1;
        int starts = 0;
    };

    std::vector<std::shared_ptr<State>> timers;

    ProxyTimerFactory factory();
    // Runs the pending callback of timer `index`, if any; true when one ran.
    bool fire(std::size_t index);
};

} // namespace agent::test
