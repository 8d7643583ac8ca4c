#pragma once

#include "agent/src/agent/tool/builtin/first_event.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace agent {

namespace detail {

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace detail

// True when `signal` of `sender` comes before `limit` passes (no limit: waits
// for the signal alone). The signal and the timer both settle one race object
// directly, and the waiter resumes from the race's single settled signal. A
// signal wait with a timeout of its own resumes twice when the signal and the
// timeout land in the same pass of the event loop: the timeout resumes the
// waiter, then the queued signal call resumes it again from a dead frame.
template<typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
{
    const QPointer<Sender> alive(sender);
    // Deleted later, not in its own settled call.
    const std::unique_ptr<FirstEvent, detail::DeleteLater> race(new FirstEvent);
    FirstEvent *const r = race.get();
    QObject::connect(sender, signal, r, [r] { r->settle(0); });
    QObject::connect(sender, &QObject::destroyed, r, [r] { r->settle(1); });
    if (limit)
        QTimer::singleShot(std::max(*limit, std::chrono::milliseconds(0)), r, [r] { r->settle(1); });
    if (!alive)
        co_return false;
    co_await qCoro(r, &FirstEvent::settled);
    co_return r->winner() == 0;
}

} // namespace agent
