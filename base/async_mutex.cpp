/*
 * When unlock() resumes a waiter it leaves _locked true, so no tryLock() can take the lock in
 * between.
 */
#include "base/async_mutex.h"

namespace base {

bool AsyncMutex::tryLock()
{
    if (_locked)
        return false;
    _locked = true;
    return true;
}

void AsyncMutex::unlock()
{
    if (_waiters.empty()) {
        _locked = false;
        return;
    }
    auto next = _waiters.front();
    _waiters.pop_front();
    next.resume();
}

} // namespace base
