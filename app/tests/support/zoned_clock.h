#pragma once

#include "base/clock.h"

namespace tavrio::test {

// The system's time read in a zone the test names, the process's clock while
// it lives: "today" and local midnights then fall where the test expects on a
// machine in any zone.
class ZonedClock final : public base::Clock
{
public:
    explicit ZonedClock(QTimeZone zone) : _zone(std::move(zone)), _previous(&base::Clock::current())
    {
        base::Clock::setCurrentForTesting(this);
    }
    ~ZonedClock() override { base::Clock::setCurrentForTesting(_previous); }
    Q_DISABLE_COPY_MOVE(ZonedClock)

    qint64 nowMicros() const override { return _system.nowMicros(); }
    QTimeZone zone() const override { return _zone; }

private:
    base::SystemClock _system;
    QTimeZone _zone;
    base::Clock *_previous;
};

} // namespace tavrio::test
