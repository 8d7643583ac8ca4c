#pragma once

#include <QString>
#include <QTimeZone>

#include <optional>

namespace base {

class Clock;

// An instant with microsecond precision and a flag telling whether it reads as
// UTC or as local time. QDateTime keeps only milliseconds, which would lose the
// microseconds that stored records carry and compare on.
class DateTime final
{
public:
    DateTime() = default;

    static DateTime fromMicros(qint64 microsSinceEpoch, bool utc = false);
    static DateTime fromMs(qint64 msSinceEpoch, bool utc = false);
    static DateTime now(const Clock &clock);
    static DateTime now();

    // ISO 8601 as stored records and logs write it:
    // yyyy-MM-ddTHH:mm:ss.mmm, three more digits when the microseconds are not
    // zero, and "Z" for UTC values. Local values are read in the given zone.
    QString toIso8601() const;
    QString toIso8601(const QTimeZone &zone) const;

    // Accepts the ISO 8601 forms records carry: "2024-01-02", "2024-01-02 03:04",
    // "2024-01-02T03:04:05.123456", basic forms without separators, a fraction of
    // any length (cut to microseconds) and "Z" or a ±hh[:mm] offset (UTC value).
    static std::optional<DateTime> parse(const QString &text);
    static std::optional<DateTime> parse(const QString &text, const QTimeZone &zone);

    qint64 micros() const { return _micros; }
    qint64 ms() const;
    bool isUtc() const { return _utc; }
    DateTime toUtc() const { return fromMicros(_micros, true); }
    DateTime toLocal() const { return fromMicros(_micros, false); }

    friend bool operator==(const DateTime &a, const DateTime &b)
    {
        return a._micros == b._micros && a._utc == b._utc;
    }
    friend auto operator<=>(const DateTime &a, const DateTime &b) { return a._micros <=> b._micros; }

private:
    qint64 _micros = 0;
    bool _utc = false;
};

QTimeZone localZone();

} // namespace base
