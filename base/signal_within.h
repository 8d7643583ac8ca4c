#pragma once

#include "base/next_signal.h"

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>
#include <tuple>

namespace base {

// True when `signal` of `sender` comes before `limit` passes (no limit: waits
// for the signal or the end of the sender); false on the time-out or when the
// sender is gone. It resumes exactly once, as nextSignal does. Arguments of
// the signal are not kept: read what it announced from the sender, if it is
// still there.
template<typename Sender, typename Signal>
QCoro::Task<bool> signalWithin(Sender *sender, Signal signal, std::optional<std::chrono::milliseconds> limit)
{
    if (!sender)
        co_return false;
    const auto told = co_await detail::NextSignal<std::tuple<>, true>(sender, signal, limit);
    co_return told.has_value();
}

} // namespace base
