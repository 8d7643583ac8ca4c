#pragma once

#include <qcoro/qcorotask.h>

#include <exception>

namespace local_store {

// A task that fails at once. Early exits live outside coroutine bodies: GCC 12
// mishandles frames that leave before reaching their later co_await.
template<typename T>
QCoro::Task<T> failedTask(std::exception_ptr error)
{
    std::rethrow_exception(error);
    if constexpr (std::is_void_v<T>)
        co_return;
    else
        co_return T{};
}

template<typename T>
QCoro::Task<T> readyTask(T value)
{
    co_return value;
}

} // namespace local_store
