#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace agent {

// A one-shot answer that coroutines wait for. Waiters resume on a later turn
// of the event loop, so whoever completes it finishes its own step first.
template<typename T>
class Completer final
{
public:
    bool isCompleted() const { return _state->done; }

    void complete(T value)
    {
        if (_state->done)
            return;
        _state->value.emplace(std::move(value));
        finish();
    }

    void completeError(std::exception_ptr error)
    {
        if (_state->done)
            return;
        _state->error = std::move(error);
        finish();
    }

    // Each copy of the task shares the one answer.
    QCoro::Task<T> future() const
    {
        auto state = _state;
        co_await Awaiter{state.get()};
        if (state->error)
            std::rethrow_exception(state->error);
        co_return *state->value;
    }

private:
    struct State
    {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter
    {
        State *state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> handle) { state->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };

    void finish()
    {
        _state->done = true;
        auto waiters = std::move(_state->waiters);
        _state->waiters.clear();
        if (waiters.empty())
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state = _state, waiters = std::move(waiters)] {
                for (auto handle : waiters)
                    handle.resume();
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<State> _state = std::make_shared<State>();
};

// The void form: a signal that something has happened.
struct Done
{
};

} // namespace agent
