/*
 * Converts between microsecond counts and ISO 8601 text through QDateTime, which does the calendar
 * and zone work but stops at milliseconds. Both directions therefore carry the last three digits
 * separately. The UTC flag never shifts the instant: it picks the zone for writing, and parse()
 * sets it when the text names a zone.
 */
#include "base/date_time.h"

#include "base/clock.h"

#include <QDateTime>
#include <QRegularExpression>

namespace base {

namespace {

// Rounds toward minus infinity, where C++ division rounds toward zero: -1500 / 1000 gives -1 and
// is lowered to -2.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Years outside 0 to 9999 get a sign and six digits, as in "+012024", a form parse() also accepts.
QString fourDigitYear(int year)
{
    if (year >= 0 && year <= 9999)
        return QString::number(year).rightJustified(4, u'0');
    QString sign = year < 0 ? QStringLiteral("-") : QStringLiteral("+");
    return sign + QString::number(std::abs(year)).rightJustified(6, u'0');
}

} // namespace

QTimeZone localZone()
{
    return Clock::current().zone();
}

DateTime DateTime::fromMicros(qint64 microsSinceEpoch, bool utc)
{
    DateTime d;
    d._micros = microsSinceEpoch;
    d._utc = utc;
    return d;
}

DateTime DateTime::fromMs(qint64 msSinceEpoch, bool utc)
{
    return fromMicros(msSinceEpoch * 1000, utc);
}

DateTime DateTime::now(const Clock &clock)
{
    return fromMicros(clock.nowMicros(), false);
}

DateTime DateTime::now()
{
    return now(Clock::current());
}

qint64 DateTime::ms() const
{
    return floorDiv(_micros, 1000);
}

QString DateTime::toIso8601() const
{
    return toIso8601(localZone());
}

QString DateTime::toIso8601(const QTimeZone &zone) const
{
    const qint64 msPart = ms();
    // Because ms() rounds down, this is 0 to 999 even before 1970: -1500 micros splits into -2 ms
    // and 500.
    const int microRest = int(_micros - msPart * 1000);
    const QDateTime dt = _utc ? QDateTime::fromMSecsSinceEpoch(msPart, QTimeZone::utc())
                              : QDateTime::fromMSecsSinceEpoch(msPart, zone);
    const QDate date = dt.date();
    const QTime time = dt.time();
    QString out = fourDigitYear(date.year()) % u'-' % QString::number(date.month()).rightJustified(2, u'0')
        % u'-' % QString::number(date.day()).rightJustified(2, u'0') % u'T'
        % QString::number(time.hour()).rightJustified(2, u'0') % u':'
        % QString::number(time.minute()).rightJustified(2, u'0') % u':'
        % QString::number(time.second()).rightJustified(2, u'0') % u'.'
        % QString::number(time.msec()).rightJustified(3, u'0');
    if (microRest != 0)
        out += QString::number(microRest).rightJustified(3, u'0');
    if (_utc)
        out += u'Z';
    return out;
}

std::optional<DateTime> DateTime::parse(const QString &text)
{
    return parse(text, localZone());
}

std::optional<DateTime> DateTime::parse(const QString &text, const QTimeZone &zone)
{
    // In "20240102" the year group first grabs six digits, then backs off to four so that month
    // and day can match.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    const int year = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    const int day = m.captured(3).toInt();
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    int micro = 0;
    // Padding on the right keeps the place value: ".5" becomes 500000, and ".1234567" is cut to
    // 123456.
    if (!m.captured(7).isEmpty())
        micro = m.captured(7).left(6).leftJustified(6, u'0').toInt();

    const QDate date(year, month, day);
    // 24:00 and leap seconds are not taken; records never carry them.
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QTime time(hour, minute, second, micro / 1000);

    const bool hasZone = !m.captured(8).isEmpty();
    qint64 msSinceEpoch = 0;
    if (hasZone) {
        int offsetSeconds = 0;
        if (!m.captured(9).isEmpty()) {
            const int oh = m.captured(10).toInt();
            const int om = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
            if (oh > 23 || om > 59)
                return std::nullopt;
            // Local time is ahead of UTC for a plus sign, so the offset is subtracted: 10:00+08:00
            // becomes 02:00 UTC. A plain "Z" leaves it at 0.
            offsetSeconds = (oh * 3600 + om * 60) * (m.captured(9) == u"-" ? -1 : 1);
        }
        msSinceEpoch = QDateTime(date, time, QTimeZone::utc()).toMSecsSinceEpoch() - qint64(offsetSeconds) * 1000;
    } else {
        msSinceEpoch = QDateTime(date, time, zone).toMSecsSinceEpoch();
    }
    // QTime took only the whole milliseconds; of 123456 micros, the remaining 456 are added back
    // here.
    return fromMicros(msSinceEpoch * 1000 + micro % 1000, hasZone);
}

} // namespace base
