#pragma once

#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace base {

namespace detail {

// What a wait on a signal hands back, as QCoro's own wait does: the argument
// of a one-argument signal, a tuple of the arguments otherwise.
template<typename>
struct SignalArguments;

template<typename R, typename C, typename... A>
struct SignalArguments<R (C::*)(A...)>
{
    using type = std::tuple<std::remove_cvref_t<A>...>;
};

template<typename R, typename C, typename A>
struct SignalArguments<R (C::*)(A)>
{
    using type = std::remove_cvref_t<A>;
};

// One wait, shared by the calls that can end it: the first of the signal, the
// end of its sender and the time-out settles it and cuts the other two, so a
// signal told twice in one turn is taken once. The waiter is resumed from a
// call posted to this object, never inside the sender's emission, and only
// through it: a frame that went away first is forgotten, and the call posted
// goes with this object.
template<typename Args>
class SignalWait final : public QObject
{
public:
    SignalWait() { _timer.setSingleShot(true); }
    Q_DISABLE_COPY_MOVE(SignalWait)

    template<typename Sender, typename Signal>
    void arm(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
    {
        _signal = QObject::connect(sender, signal, this, [this](auto &&...args) {
            // No arguments kept: the signal alone is the answer.
            if constexpr (std::is_same_v<Args, std::tuple<>>)
                settle(Args());
            else
                settle(Args(std::forward<decltype(args)>(args)...));
        });
        _destroyed = QObject::connect(sender, &QObject::destroyed, this, [this] { settle(std::nullopt); });
        if (limit) {
            QObject::connect(&_timer, &QTimer::timeout, this, [this] { settle(std::nullopt); });
            _timer.start(std::max(*limit, std::chrono::milliseconds(0)));
        }
    }

    bool settled() const { return _settled; }
    void wake(std::coroutine_handle<> waiter) { _waiter = waiter; }
    std::optional<Args> take() { return std::exchange(_args, std::nullopt); }

    // The frame that waits is going: nothing resumes it any more.
    void forget()
    {
        _waiter = {};
        settle(std::nullopt);
    }

private:
    void settle(std::optional<Args> args)
    {
        if (_settled)
            return;
        _settled = true;
        _args = std::move(args);
        _timer.stop();
        QObject::disconnect(_signal);
        QObject::disconnect(_destroyed);
        if (!_waiter)
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
            if (const auto waiter = std::exchange(_waiter, {}))
                waiter.resume();
            },
            Qt::QueuedConnection);
    }

    QTimer _timer{this};
    QMetaObject::Connection _signal;
    QMetaObject::Connection _destroyed;
    std::coroutine_handle<> _waiter;
    std::optional<Args> _args;
    bool _settled = false;
};

struct ForgetWait
{
    // Later: the waiter may be running inside the wait's own posted call.
    template<typename Args>
    void operator()(SignalWait<Args> *wait) const
    {
        wait->forget();
        wait->deleteLater();
    }
};

template<typename Args, bool Limited>
class [[nodiscard]] NextSignal final
{
public:
    template<typename Sender, typename Signal>
    NextSignal(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
    {
        if (!sender)
            return;
        _wait.reset(new SignalWait<Args>);
        _wait->arm(sender, signal, limit);
    }

    bool await_ready() const noexcept { return !_wait || _wait->settled(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { _wait->wake(waiter); }
    auto await_resume()
    {
        std::optional<Args> args = _wait ? _wait->take() : std::nullopt;
        if constexpr (Limited)
            return args;
        else
            return args ? Args(std::move(*args)) : Args{};
    }

private:
    std::unique_ptr<SignalWait<Args>, ForgetWait> _wait;
};

} // namespace detail

// The next `signal` of `sender`, awaited: `co_await base::nextSignal(obj,
// &Class::signal)` gives what the signal carried (one argument as itself,
// several as a tuple). It resumes its coroutine once, on the next turn of the
// event loop, however often the signal comes. A sender that is missing or
// goes before it tells resumes it with default values: check the sender's
// guard after the wait. A frame destroyed while it waits is never resumed.
// QCoro's own wait resumes once per emission posted before the first ran,
// the later ones on an awaiter already gone, and never when the sender goes.
template<typename Sender, typename Signal>
auto nextSignal(Sender *sender, Signal signal)
{
    using Args = typename detail::SignalArguments<Signal>::type;
    static_assert(std::is_default_constructible_v<Args>, "a sender gone before it told gives default values");
    return detail::NextSignal<Args, false>(sender, signal, std::nullopt);
}

// As above, with a bound: std::nullopt when `limit` passes first, or the
// sender is missing or goes first.
template<typename Sender, typename Signal>
auto nextSignal(Sender *sender, Signal signal, std::chrono::milliseconds limit)
{
    using Args = typename detail::SignalArguments<Signal>::type;
    return detail::NextSignal<Args, true>(sender, signal, limit);
}

} // namespace base
