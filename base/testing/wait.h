#pragma once

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace base::test {

// Only a guard against a hang: long enough for the slowest wait of a
// sanitizer build on a two-core machine that runs other tests beside it, and
// still short of most groups' ctest limit, so a hang fails where it is.
inline constexpr std::chrono::milliseconds kDefaultWaitDeadline{120000};

// Thrown (after a gtest failure is recorded) when a wait passes its deadline.
class WaitTimedOut final : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template<typename T>
struct WaitState
{
    QEventLoop *loop = nullptr;
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, int, std::optional<T>> result{};
};

// Owns the task and shares its outcome, so a task that finishes after its
// waiter gave up touches nothing that is gone.
template<typename T>
QCoro::Task<void> runToEnd(std::shared_ptr<WaitState<T>> state, QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->result.emplace(co_await std::move(task));
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace detail

// Runs the event loop until `task` completes and hands back its value or
// rethrows its error. Unlike QCoro::waitFor, a task that has already completed
// does not leave the loop running forever. Past the deadline the test fails
// and WaitTimedOut is thrown.
template<typename T>
T wait(QCoro::Task<T> task, std::chrono::milliseconds deadline = kDefaultWaitDeadline)
{
    auto state = std::make_shared<detail::WaitState<T>>();
    auto running = detail::runToEnd(state, std::move(task));
    if (!state->done) {
        QEventLoop loop;
        bool timedOut = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        state->loop = &loop;
        timer.start(deadline);
        while (!state->done && !timedOut)
            loop.exec();
        state->loop = nullptr;
        if (!state->done) {
            const std::string message = "base::test::wait: no result within " + std::to_string(deadline.count())
                                        + " ms";
            ADD_FAILURE() << message;
            throw WaitTimedOut(message);
        }
    }
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->result);
}

} // namespace base::test
