/*
 * Stands in for real timers so a test decides when each callback runs. The factory appends a state
 * to the hub and gives the new timer shared ownership of it, so the test can still read delay and
 * start counts after the timer is destroyed.
 */
#include "agent/tests/client/fake_proxy_timer.h"

namespace agent::test {

namespace {

class FakeTimer final : public ProxyTimer
{
public:
    explicit FakeTimer(std::shared_ptr<FakeTimerHub::State> state) : _state(std::move(state)) {}
    void start(int ms, std::function<void()> fire) override
    {
        _state->fire = std::move(fire);
        _state->lastDelayMs = ms;
        ++_state->starts;
    }
    // Clears only the callback; lastDelayMs and starts keep their values for later assertions.
    void cancel() override { _state->fire = nullptr; }
    bool isActive() const override { return bool(_state->fire); }

private:
    std::shared_ptr<FakeTimerHub::State> _state;
};

} // namespace

ProxyTimerFactory FakeTimerHub::factory()
{
    // Captures the hub by pointer, so the hub must outlive the returned factory and must not be
    // moved while it is in use.
    return [this] {
        timers.push_back(std::make_shared<State>());
        return std::make_unique<FakeTimer>(timers.back());
    };
}

bool FakeTimerHub::fire(std::size_t index)
{
    if (index >= timers.size() || !timers[index]->fire)
        return false;
    // The slot is emptied before the call so that a callback which restarts its own timer keeps
    // the new callback; clearing afterwards would erase it. The explicit null is needed because a
    // moved-from std::function has an unspecified value.
    auto fire = std::move(timers[index]->fire);
    timers[index]->fire = nullptr;
    fire();
    return true;
}

} // namespace agent::test
