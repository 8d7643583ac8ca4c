#pragma once

#include <functional>
#include <memory>

namespace agent {

// A one-shot timer the cached proxy restarts by cancelling; tests inject one
// they fire by hand, so no test waits for real milliseconds.
class ProxyTimer
{
public:
    virtual ~ProxyTimer();
    // Cancels a pending run and schedules `fire` after `ms`.
    virtual void start(int ms, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

using ProxyTimerFactory = std::function<std::unique_ptr<ProxyTimer>()>;

// Timers on the Qt event loop.
ProxyTimerFactory qtProxyTimerFactory();

} // namespace agent
