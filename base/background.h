#pragma once

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace base {

namespace detail {

template<typename R>
struct Outcome
{
    std::optional<R> value;
    std::exception_ptr error;
};

template<>
struct Outcome<void>
{
    std::exception_ptr error;
};

} // namespace detail

// Runs `fn` on `pool` and resumes the awaiting coroutine on its own thread with
// the value, or rethrows what `fn` threw there. `fn` must not touch objects of
// the calling thread: it takes values and hands back values.
template<typename F, typename R = std::invoke_result_t<F>>
QCoro::Task<R> runInPool(QThreadPool *pool, F fn)
{
    auto future = QtConcurrent::run(pool, [fn = std::move(fn)]() mutable {
        detail::Outcome<R> out;
        try {
            if constexpr (std::is_void_v<R>)
                fn();
            else
                out.value.emplace(fn());
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    });
    detail::Outcome<R> out = co_await future;
    if (out.error)
        std::rethrow_exception(out.error);
    if constexpr (!std::is_void_v<R>)
        co_return std::move(*out.value);
}

// Blocking work that is not tied to one database (hashing, compressing, scanning).
template<typename F, typename R = std::invoke_result_t<F>>
QCoro::Task<R> runInBackground(F fn)
{
    return runInPool(QThreadPool::globalInstance(), std::move(fn));
}

} // namespace base
