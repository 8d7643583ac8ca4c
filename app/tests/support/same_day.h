#pragma once

#include "base/clock.h"

#include <QDateTime>
#include <QTimeZone>

namespace tavrio::test {

// A moment that falls on `day` both in the machine's zone and in UTC: the
// stores' day filters compare UTC days, the pages pick and show local ones,
// and on this moment the two agree in every zone.
inline QDateTime sameDayEverywhere(QDate day)
{
    const QDateTime utcNoon(day, QTime(12, 0), QTimeZone::utc());
    const int offset = QTimeZone::systemTimeZone().offsetFromUtc(utcNoon);
    return utcNoon.addSecs(-offset / 2).toLocalTime();
}

// The system's time, moved within today to today's moment of sameDayEverywhere,
// as the process's clock while it lives: what is made "now" then falls on
// today in UTC too, at any hour on a machine in any zone.
class SameDayClock final : public base::Clock
{
public:
    SameDayClock()
        : _shift(sameDayEverywhere(QDate::currentDate()).toMSecsSinceEpoch() * 1000 - _system.nowMicros()),
          _previous(&base::Clock::current())
    {
        base::Clock::setCurrentForTesting(this);
    }
    ~SameDayClock() override { base::Clock::setCurrentForTesting(_previous); }
    Q_DISABLE_COPY_MOVE(SameDayClock)

    qint64 nowMicros() const override { return _system.nowMicros() + _shift; }
    QTimeZone zone() const override { return _system.zone(); }

private:
    base::SystemClock _system;
    qint64 _shift;
    base::Clock *_previous;
};

} // namespace tavrio::test
