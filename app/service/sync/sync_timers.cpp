/*
 * Runs delayed and repeating callbacks under integer ids, either on Qt's event loop or on time
 * that a test moves by hand. `current` picks the installed timers or else the Qt ones, and `sleep`
 * is built on a one-shot, so it works with both. The manual timers keep their own time in step
 * with an optional FixedClock: they read it before computing a due time and write it back while
 * firing.
 */
#include "app/service/sync/sync_timers.h"
#include "base/app_context.h"

#include "base/clock.h"
#include "base/next_signal.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>

namespace tavrio {

namespace {

class QtSyncTimers final : public SyncTimers
{
public:
    int startSingleShot(qint64 delayMs, std::function<void()> fn) override { return start(delayMs, true, std::move(fn)); }
    int startPeriodic(qint64 periodMs, std::function<void()> fn) override { return start(periodMs, false, std::move(fn)); }

    void cancel(int id) override
    {
        // The entry leaves the table at once, so isActive turns false immediately. deleteLater is
        // needed because cancel also runs inside the timer's own timeout handler, which a direct
        // delete would destroy while it runs. An unknown id yields a null pointer and is ignored.
        if (auto timer = _timers.take(id))
            timer->deleteLater();
    }
    bool isActive(int id) const override { return _timers.contains(id); }

private:
    int start(qint64 ms, bool once, std::function<void()> fn)
    {
        const int id = _nextId++;
        auto *timer = new QTimer;
        timer->setSingleShot(once);
        timer->setTimerType(Qt::CoarseTimer);
        timer->setInterval(std::chrono::milliseconds(qMax<qint64>(0, ms)));
        QObject::connect(timer, &QTimer::timeout, timer, [this, id, once, fn = std::move(fn)] {
            // A one-shot is dropped before its callback runs, so the callback already sees its id
            // as inactive.
            if (once)
                cancel(id);
            fn();
        });
        _timers.insert(id, timer);
        timer->start();
        return id;
    }

    QHash<int, QTimer *> _timers;
    int _nextId = 1;
};

// Holds a plain pointer without ownership: whoever installs timers keeps them alive until they are
// replaced or reset to null.
SyncTimers *&installed()
{
    static SyncTimers *timers = nullptr;
    return timers;
}

// Emits once the delay has passed; the sleeper awaits the signal.
class Wake final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
Q_SIGNALS:
    void fired();
};

} // namespace

SyncTimers &SyncTimers::current()
{
    base::AppContext::checkLookup("SyncTimers");
    static QtSyncTimers system;
    return installed() ? *installed() : system;
}

void SyncTimers::setCurrentForTesting(SyncTimers *timers)
{
    installed() = timers;
}

QCoro::Task<void> SyncTimers::sleep(qint64 delayMs)
{
    auto wake = std::make_shared<Wake>();
    // The callback holds only a weak reference, so if the sleeping coroutine is destroyed first,
    // the late timer finds nothing to wake.
    std::weak_ptr<Wake> weak = wake;
    startSingleShot(delayMs, [weak] {
        if (auto w = weak.lock()) {
            w->done = true;
            Q_EMIT w->fired();
        }
    });
    // If the callback has already run, its signal has passed and awaiting it would never end;
    // `done` covers that case.
    if (!wake->done)
        co_await base::nextSignal(wake.get(), &Wake::fired);
}

ManualSyncTimers::ManualSyncTimers(base::FixedClock *clock) : _clock(clock)
{
    if (_clock)
        _now = _clock->nowMs();
}

ManualSyncTimers::~ManualSyncTimers() = default;

int ManualSyncTimers::startSingleShot(qint64 delayMs, std::function<void()> fn)
{
    // The test may have moved the clock directly; taking the later time keeps _now from running
    // backwards.
    if (_clock)
        _now = qMax(_now, _clock->nowMs());
    const int id = _nextId++;
    _entries.emplace(id, Entry{_now + qMax<qint64>(0, delayMs), 0, std::move(fn)});
    return id;
}

int ManualSyncTimers::startPeriodic(qint64 periodMs, std::function<void()> fn)
{
    if (_clock)
        _now = qMax(_now, _clock->nowMs());
    const int id = _nextId++;
    // At least 1, because a period of 0 marks a one-shot.
    const qint64 period = qMax<qint64>(1, periodMs);
    _entries.emplace(id, Entry{_now + period, period, std::move(fn)});
    return id;
}

void ManualSyncTimers::cancel(int id)
{
    _entries.erase(id);
}

bool ManualSyncTimers::isActive(int id) const
{
    return _entries.count(id) != 0;
}

void ManualSyncTimers::fireDue(qint64 until)
{
    // Searches afresh for each firing, since a callback may add or cancel entries. On equal due
    // times the lower id goes first, as the map is ordered by id and the comparison is strict.
    for (;;) {
        auto next = _entries.end();
        for (auto it = _entries.begin(); it != _entries.end(); ++it) {
            if (it->second.dueMs <= until && (next == _entries.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        }
        if (next == _entries.end())
            break;
        _now = qMax(_now, next->second.dueMs);
        if (_clock)
            _clock->setMs(_now);
        // The function is copied and the entry rescheduled or erased before the call, so a
        // callback may cancel its own id. With a period of 1000 started at 0 and `until` 2500, it
        // fires at 1000 and 2000 and is next due at 3000.
        std::function<void()> fn = next->second.fn;
        if (next->second.periodMs > 0)
            next->second.dueMs += next->second.periodMs;
        else
            _entries.erase(next);
        fn();
    }
    _now = until;
    if (_clock)
        _clock->setMs(_now);
}

void ManualSyncTimers::advanceMs(qint64 ms)
{
    if (_clock)
        _now = qMax(_now, _clock->nowMs());
    fireDue(_now + ms);
}

bool ManualSyncTimers::advanceToNextSingleShot()
{
    if (_clock)
        _now = qMax(_now, _clock->nowMs());
    std::optional<qint64> due;
    for (const auto &[id, entry] : _entries) {
        if (entry.periodMs == 0 && (!due || entry.dueMs < *due))
            due = entry.dueMs;
    }
    if (!due)
        return false;
    // A one-shot can already be overdue if the clock was moved past it; then it fires at the
    // present time. Periodic entries due by then fire too.
    fireDue(qMax(_now, *due));
    return true;
}

int ManualSyncTimers::singleShotCount() const
{
    int n = 0;
    for (const auto &[id, entry] : _entries)
        n += entry.periodMs == 0 ? 1 : 0;
    return n;
}

int ManualSyncTimers::periodicCount() const
{
    return int(_entries.size()) - singleShotCount();
}

std::optional<qint64> ManualSyncTimers::periodOf(int id) const
{
    auto it = _entries.find(id);
    if (it == _entries.end() || it->second.periodMs == 0)
        return std::nullopt;
    return it->second.periodMs;
}

} // namespace tavrio

#include "sync_timers.moc"
