#pragma once

#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace agent {

// Runs guarded actions one at a time, first come first served; a failed action
// still hands the lock on before its failure reaches the caller.
class AsyncLock final
{
public:
    template<typename T>
    QCoro::Task<T> synchronized(std::function<QCoro::Task<T>()> action)
    {
        // The lock outlives a caller that goes away while it waits.
        const std::shared_ptr<base::AsyncMutex> mutex = _mutex;
        auto guard = co_await mutex->scopedLock();
        co_return co_await action();
    }

    bool isLocked() const { return _mutex->isLocked(); }

private:
    std::shared_ptr<base::AsyncMutex> _mutex = std::make_shared<base::AsyncMutex>();
};

} // namespace agent
