#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <vector>

namespace agent {

// Counts the write-behind jobs still running; `co_await drained()` resumes
// once none is left.
class PendingWrites final
{
public:
    int count = 0;

    void started() { ++count; }
    void ended()
    {
        if (--count > 0)
            return;
        // Resumed from the event loop, never inside the finishing write's frame.
        auto waiters = std::move(_waiters);
        _waiters.clear();
        for (std::coroutine_handle<> h : waiters)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }

    struct Drained
    {
        PendingWrites *pending;
        bool await_ready() const noexcept { return pending->count == 0; }
        void await_suspend(std::coroutine_handle<> h) { pending->_waiters.push_back(h); }
        void await_resume() const noexcept {}
    };
    Drained drained() { return Drained{this}; }

private:
    std::vector<std::coroutine_handle<>> _waiters;
};

} // namespace agent
