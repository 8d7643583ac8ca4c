#pragma once

#include <coroutine>
#include <deque>
#include <utility>

namespace base {

// A co_await-able lock for coroutines on one event loop. Waiters are served in
// the order they asked. Not re-entrant: a holder that locks again waits forever.
class AsyncMutex final
{
public:
    AsyncMutex() = default;
    AsyncMutex(const AsyncMutex &) = delete;
    AsyncMutex &operator=(const AsyncMutex &) = delete;

    class LockAwaiter
    {
    public:
        explicit LockAwaiter(AsyncMutex &mutex) : _mutex(mutex) {}
        bool await_ready() noexcept { return _mutex.tryLock(); }
        void await_suspend(std::coroutine_handle<> handle) { _mutex._waiters.push_back(handle); }
        void await_resume() noexcept {}

    private:
        AsyncMutex &_mutex;
    };

    // Releases the lock when it goes out of scope.
    class Guard
    {
    public:
        explicit Guard(AsyncMutex *mutex) : _mutex(mutex) {}
        Guard(Guard &&other) noexcept : _mutex(other._mutex) { other._mutex = nullptr; }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        Guard &operator=(Guard &&) = delete;
        ~Guard() { unlock(); }
        void unlock()
        {
            if (_mutex)
                std::exchange(_mutex, nullptr)->unlock();
        }

    private:
        AsyncMutex *_mutex;
    };

    class GuardAwaiter : public LockAwaiter
    {
    public:
        explicit GuardAwaiter(AsyncMutex &mutex) : LockAwaiter(mutex), _owner(&mutex) {}
        Guard await_resume() noexcept { return Guard(_owner); }

    private:
        AsyncMutex *_owner;
    };

    LockAwaiter lock() { return LockAwaiter(*this); }
    GuardAwaiter scopedLock() { return GuardAwaiter(*this); }
    bool tryLock();
    // Hands the lock straight to the oldest waiter, which resumes inside this call.
    void unlock();
    bool isLocked() const { return _locked; }
    int waiterCount() const { return int(_waiters.size()); }

private:
    bool _locked = false;
    std::deque<std::coroutine_handle<>> _waiters;
};

} // namespace base
