#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>

#include <optional>
#include <type_traits>
#include <utility>

namespace bench {

// Runs the event loop until the task ends and hands back its value; benches
// time real work, so there is no deadline here.
template<typename T>
T await(QCoro::Task<T> task)
{
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> result;
    bool done = false;
    QEventLoop loop;
    auto runner = [&]() -> QCoro::Task<void> {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result.emplace(0);
        } else {
            result.emplace(co_await std::move(task));
        }
        done = true;
        loop.quit();
    };
    auto running = runner();
    if (!done)
        loop.exec();
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace bench
