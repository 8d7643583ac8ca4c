#pragma once

#include "base/clock.h"

namespace tavrio::test {

// Every read of "now" moves on by one millisecond, so times taken at
// different moments can be told apart.
class TickingClock final : public base::Clock
{
public:
    explicit TickingClock(qint64 startMs) : _micros(startMs * 1000) {}
    qint64 nowMicros() const override
    {
        _micros += 1000;
        return _micros;
    }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }

private:
    mutable qint64 _micros;
};

} // namespace tavrio::test
