#pragma once

#include "base/error.h"
#include "base/next_signal.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

// Set once by whichever of the call and the timer ends first.
class RaceFinish final : public QObject
{
    Q_OBJECT

public:
    bool finished = false;
    void finish();

Q_SIGNALS:
    void done();
};

class TimeoutError final : public base::Error
{
public:
    using base::Error::Error;
};

// Awaits `call` against `timer`; the call that lost is not cancelled and its
// late result is dropped. Throws TimeoutError when the timer wins.
template <typename T>
QCoro::Task<T> raceTimeout(QCoro::Task<T> call, QCoro::Task<void> timer)
{
    struct State
    {
        RaceFinish finish;
        std::optional<T> value;
        std::exception_ptr error;
        bool timedOut = false;
    };
    auto state = std::make_shared<State>();
    auto runCall = [](std::shared_ptr<State> s, QCoro::Task<T> task) -> QCoro::Task<void> {
        try {
            T v = co_await std::move(task);
            if (!s->finish.finished)
                s->value.emplace(std::move(v));
        } catch (...) {
            if (!s->finish.finished)
                s->error = std::current_exception();
        }
        s->finish.finish();
    };
    auto runTimer = [](std::shared_ptr<State> s, QCoro::Task<void> task) -> QCoro::Task<void> {
        co_await std::move(task);
        if (!s->finish.finished)
            s->timedOut = true;
        s->finish.finish();
    };
    runCall(state, std::move(call));
    if (!state->finish.finished)
        runTimer(state, std::move(timer));
    if (!state->finish.finished)
        co_await base::nextSignal(&state->finish, &RaceFinish::done);
    if (state->timedOut)
        throw TimeoutError(QStringLiteral("等待超时"));
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(*state->value);
}

} // namespace tavrio
