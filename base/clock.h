#pragma once

#include <QDateTime>
#include <QTimeZone>

namespace base {

// Source of "now" and of the local zone, so tests can pin both.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual qint64 nowMicros() const = 0;
    virtual QTimeZone zone() const = 0;

    qint64 nowMs() const { return nowMicros() / 1000; }
    QDateTime nowLocal() const { return QDateTime::fromMSecsSinceEpoch(nowMs(), zone()); }

    // The process-wide clock: the system clock unless a test installed another.
    static Clock &current();
    static void setCurrentForTesting(Clock *clock);
};

class SystemClock final : public Clock
{
public:
    qint64 nowMicros() const override;
    QTimeZone zone() const override;
};

class FixedClock final : public Clock
{
public:
    explicit FixedClock(qint64 micros = 0, QTimeZone zone = QTimeZone::systemTimeZone())
        : _micros(micros), _zone(std::move(zone)) {}
    qint64 nowMicros() const override { return _micros; }
    QTimeZone zone() const override { return _zone; }
    void setMs(qint64 ms) { _micros = ms * 1000; }
    void setMicros(qint64 micros) { _micros = micros; }
    void advanceMs(qint64 ms) { _micros += ms * 1000; }
    void setZone(QTimeZone zone) { _zone = std::move(zone); }

private:
    qint64 _micros;
    QTimeZone _zone;
};

} // namespace base
