#pragma once

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <vector>

namespace base {

// An ordered list of asynchronous listeners keyed by their owner. Notifying
// starts every listener at once (each right after the previous one started),
// then waits for all; a failing listener is reported to `onError` and stops
// no one. A listener whose owner is gone is skipped and dropped.
template<typename Event>
class AsyncListeners final
{
public:
    using Listener = std::function<QCoro::Task<void>(const Event &)>;
    using ErrorHandler = std::function<void(const std::exception_ptr &)>;

    // One listener per owner: adding again for the same owner keeps the first.
    bool add(QObject *owner, Listener listener)
    {
        prune();
        for (const auto &entry : _entries) {
            if (entry.owner == owner)
                return false;
        }
        _entries.push_back({QPointer<QObject>(owner), std::move(listener)});
        return true;
    }

    void remove(QObject *owner)
    {
        std::erase_if(_entries, [owner](const Entry &e) { return e.owner == owner || e.owner.isNull(); });
    }

    int size() const
    {
        int n = 0;
        for (const auto &entry : _entries)
            n += entry.owner.isNull() ? 0 : 1;
        return n;
    }

    // Listeners added or removed while it runs do not change this delivery.
    QCoro::Task<void> notify(Event event, ErrorHandler onError = {})
    {
        prune();
        const std::vector<Entry> snapshot = _entries;
        std::vector<QCoro::Task<void>> running;
        running.reserve(snapshot.size());
        for (const auto &entry : snapshot) {
            if (entry.owner.isNull())
                continue;
            try {
                QCoro::Task<void> task = entry.listener(event);
                // One that ended at once goes at once, and with it what it copied of the
                // event: a long note's copies would otherwise wait for the last listener.
                if (task.isReady())
                    co_await std::move(task);
                else
                    running.push_back(std::move(task));
            } catch (...) {
                if (onError)
                    onError(std::current_exception());
            }
        }
        for (auto &task : running) {
            try {
                co_await std::move(task);
            } catch (...) {
                if (onError)
                    onError(std::current_exception());
            }
        }
    }

private:
    struct Entry
    {
        QPointer<QObject> owner;
        Listener listener;
    };

    void prune()
    {
        std::erase_if(_entries, [](const Entry &e) { return e.owner.isNull(); });
    }

    std::vector<Entry> _entries;
};

} // namespace base
