#pragma once

#include <qcoro/qcorotask.h>

#include <QtGlobal>

#include <functional>
#include <map>
#include <optional>

namespace base {
class FixedClock;
}

namespace tavrio {

// The timers of the sync side (scheduled ticks, the pause after a task,
// upload retry waits), so tests can run them on a test clock.
class SyncTimers
{
public:
    virtual ~SyncTimers() = default;
    // Ids are never 0.
    virtual int startSingleShot(qint64 delayMs, std::function<void()> fn) = 0;
    // First call one full period after the start.
    virtual int startPeriodic(qint64 periodMs, std::function<void()> fn) = 0;
    virtual void cancel(int id) = 0;
    virtual bool isActive(int id) const = 0;

    QCoro::Task<void> sleep(qint64 delayMs);

    // Qt timers on the event loop, unless a test installed others.
    static SyncTimers &current();
    static void setCurrentForTesting(SyncTimers *timers);
};

// Fires only when the test advances time; moves a FixedClock along when given one.
class ManualSyncTimers final : public SyncTimers
{
public:
    explicit ManualSyncTimers(base::FixedClock *clock = nullptr);
    ~ManualSyncTimers() override;

    int startSingleShot(qint64 delayMs, std::function<void()> fn) override;
    int startPeriodic(qint64 periodMs, std::function<void()> fn) override;
    void cancel(int id) override;
    bool isActive(int id) const override;

    // Fires, in due order, everything due within `ms`.
    void advanceMs(qint64 ms);
    // Jumps to the earliest one-shot and fires what is due then; false when none waits.
    bool advanceToNextSingleShot();
    int singleShotCount() const;
    int periodicCount() const;
    std::optional<qint64> periodOf(int id) const;
    qint64 nowMs() const { return _now; }

private:
    struct Entry
    {
        qint64 dueMs;
        qint64 periodMs; // 0 for a one-shot
        std::function<void()> fn;
    };
    void fireDue(qint64 until);

    base::FixedClock *_clock;
    qint64 _now = 0;
    std::map<int, Entry> _entries;
    int _nextId = 1;
};

} // namespace tavrio
