#pragma once

#include <qcoro/qcorotask.h>

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace base {

namespace detail {

// The race between a signal, the end of its sender and a time-out. The first
// settles it; the waiter is resumed once, from a call posted to the race
// itself, never inside the sender's emission. A waiter whose frame went away
// is forgotten first, so nothing resumes it.
class SignalRace final : public QObject
{
public:
    SignalRace() { _timer.setSingleShot(true); }

    void settle(bool fired)
    {
        if (_settled)
            return;
        _settled = true;
        _fired = fired;
        _timer.stop();
        QObject::disconnect(_signal);
        QObject::disconnect(_destroyed);
        if (_waiter)
            QMetaObject::invokeMethod(this, [this] {
                if (const auto waiter = std::exchange(_waiter, {}))
                    waiter.resume();
            }, Qt::QueuedConnection);
    }

    template<typename Sender, typename Signal>
    void arm(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
    {
        _signal = QObject::connect(sender, signal, this, [this] { settle(true); });
        _destroyed = QObject::connect(sender, &QObject::destroyed, this, [this] { settle(false); });
        if (limit) {
            QObject::connect(&_timer, &QTimer::timeout, this, [this] { settle(false); });
            _timer.start(std::max(*limit, std::chrono::milliseconds(0)));
        }
    }

    void forget()
    {
        _waiter = {};
        settle(false);
    }

    struct Awaiter
    {
        SignalRace *race;
        bool await_ready() const noexcept { return race->_settled; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { race->_waiter = waiter; }
        bool await_resume() const noexcept { return race->_fired; }
    };

private:
    QTimer _timer{this};
    QMetaObject::Connection _signal;
    QMetaObject::Connection _destroyed;
    std::coroutine_handle<> _waiter;
    bool _settled = false;
    bool _fired = false;
};

struct ForgetLater
{
    // Later: the waiter runs inside the race's own posted call.
    void operator()(SignalRace *race) const
    {
        race->forget();
        race->deleteLater();
    }
};

} // namespace detail

// True when `signal` of `sender` comes before `limit` passes (no limit: waits
// for the signal or the end of the sender); false on the time-out or when the
// sender is gone. QCoro's own signal wait with a time-out can resume twice
// when both land in one pass of the event loop, and never resumes when the
// sender dies first; this one resumes exactly once. Arguments of the signal
// are not kept: read what it announced from the sender, if it is still there.
template<typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
{
    if (!sender)
        co_return false;
    const std::unique_ptr<detail::SignalRace, detail::ForgetLater> race(new detail::SignalRace);
    race->arm(sender, signal, limit);
    co_return co_await detail::SignalRace::Awaiter{race.get()};
}

} // namespace base
