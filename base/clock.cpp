#include "base/clock.h"

#include <chrono>

namespace base {

namespace {
Clock *g_testClock = nullptr;
}

Clock &Clock::current()
{
    static SystemClock system;
    return g_testClock ? *g_testClock : system;
}

void Clock::setCurrentForTesting(Clock *clock)
{
    g_testClock = clock;
}

qint64 SystemClock::nowMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QTimeZone SystemClock::zone() const
{
    // Asking the system costs a file read each time, and every local time
    // shown or stored goes through here; the zone is read once per process.
    static const QTimeZone system = QTimeZone::systemTimeZone();
    return system;
}

} // namespace base
