/*
 * Runs one-shot delayed calls in two ways: on Qt timers, or on a clock moved by hand. Both hand
 * out ids counting up from 1 and forget a call before running it, so a callback may start or
 * cancel others, and cancelling an id that has already run does nothing.
 */
#include "ui_kit/utils/delay_scheduler.h"

#include "base/clock.h"

#include <QHash>
#include <QTimer>

namespace ui_kit {

namespace {

class QtDelayScheduler final : public DelayScheduler
{
public:
    int start(int delayMs, std::function<void()> fn) override
    {
        const int id = _nextId++;
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, fn = std::move(fn)] {
            // The timer is still emitting its signal here, so it is released with deleteLater()
            // and not deleted directly.
            if (QTimer *t = _timers.take(id))
                t->deleteLater();
            fn();
        });
        _timers.insert(id, timer);
        timer->start(delayMs);
        return id;
    }

    void cancel(int id) override
    {
        if (QTimer *t = _timers.take(id)) {
            t->stop();
            t->deleteLater();
        }
    }

private:
    QHash<int, QTimer *> _timers;
    int _nextId = 1;
};

} // namespace

DelayScheduler &DelayScheduler::system()
{
    static QtDelayScheduler scheduler;
    return scheduler;
}

ManualDelayScheduler::ManualDelayScheduler(base::FixedClock &clock)
    : _clock(clock)
{
}

ManualDelayScheduler::~ManualDelayScheduler() = default;

int ManualDelayScheduler::start(int delayMs, std::function<void()> fn)
{
    const int id = _nextId++;
    _pending.emplace(id, Pending{_clock.nowMs() + delayMs, std::move(fn)});
    return id;
}

void ManualDelayScheduler::cancel(int id)
{
    _pending.erase(id);
}

void ManualDelayScheduler::advanceMs(int ms)
{
    const qint64 until = _clock.nowMs() + ms;
    for (;;) {
        auto next = _pending.end();
        // Picks the earliest call due. The strict comparison leaves ties to the lower id, so calls
        // due together run in the order they were started.
        for (auto it = _pending.begin(); it != _pending.end(); ++it)
            if (it->second.dueMs <= until && (next == _pending.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        if (next == _pending.end())
            break;
        // The clock stands at the call's own time while it runs. In advanceMs(100), a call due at
        // 30 that starts another with a delay of 50 gets it due at 80, and it still runs in this
        // advance.
        _clock.setMs(next->second.dueMs);
        auto fn = std::move(next->second.fn);
        _pending.erase(next);
        fn();
    }
    _clock.setMs(until);
}

} // namespace ui_kit
