#pragma once

#include "agent/src/agent/tool/builtin/first_event.h"
#include "base/signal_within.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace agent {

namespace detail {

template<typename T>
struct WithinState
{
    FirstEvent event;
    std::optional<T> value;
    std::exception_ptr error;
};

template<typename T>
QCoro::Task<void> runWithin(QCoro::Task<T> task, std::shared_ptr<WithinState<T>> state)
{
    try {
        state->value.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->event.settle(0);
}

} // namespace detail

// The task's value, or none when the limit passes first (the task then runs on
// and its late value is dropped). Rethrows the task's own failure.
template<typename T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, std::chrono::milliseconds limit)
{
    auto state = std::make_shared<detail::WithinState<T>>();
    detail::runWithin(std::move(task), state);
    if (!state->event.isSettled())
        co_await base::signalWithin(&state->event, &FirstEvent::settled, limit);
    if (!state->event.isSettled())
        co_return std::nullopt;
    if (state->error)
        std::rethrow_exception(state->error);
    co_return std::move(state->value);
}

} // namespace agent
