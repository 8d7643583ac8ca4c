#pragma once

#include <functional>
#include <map>
#include <memory>

namespace base {
class FixedClock;
}

namespace ui_kit {

// One-shot delayed calls, so widgets with hover delays can run on a test clock.
class DelayScheduler
{
public:
    virtual ~DelayScheduler() = default;
    // Returns an id for cancel(); ids are never 0.
    virtual int start(int delayMs, std::function<void()> fn) = 0;
    virtual void cancel(int id) = 0;

    // Qt timers on the event loop.
    static DelayScheduler &system();
};

// Fires its calls only when the test advances the clock past their time.
class ManualDelayScheduler final : public DelayScheduler
{
public:
    explicit ManualDelayScheduler(base::FixedClock &clock);
    ~ManualDelayScheduler() override;

    int start(int delayMs, std::function<void()> fn) override;
    void cancel(int id) override;
    void advanceMs(int ms);
    int pendingCount() const { return int(_pending.size()); }

private:
    struct Pending
    {
        qint64 dueMs;
        std::function<void()> fn;
    };
    base::FixedClock &_clock;
    std::map<int, Pending> _pending;
    int _nextId = 1;
};

} // namespace ui_kit
