#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <set>

namespace agent {

// A five-field cron schedule (minute, hour, day of month, month, weekday with
// Sunday as 0). Day of month and weekday must both match when restricted.
class CronExpression final
{
public:
    // Throws FormatError with the Chinese message of the first fault.
    static CronExpression parse(const QString &text);
    static bool isValid(const QString &text);

    // The first matching whole minute after `from`, in `from`'s zone, searched
    // up to the end of the fourth year after `from`'s year.
    std::optional<QDateTime> next(const QDateTime &from) const;

    QString toString() const;

    const std::set<int> &minutes() const { return _minutes; }
    const std::set<int> &hours() const { return _hours; }
    const std::set<int> &daysOfMonth() const { return _daysOfMonth; }
    const std::set<int> &months() const { return _months; }
    const std::set<int> &daysOfWeek() const { return _daysOfWeek; }

    bool matches(const QDateTime &time) const { return _matches(time); }

private:
    CronExpression() = default;

    static std::set<int> _parseField(const QString &field, int min, int max, const QString &label);
    bool _matches(const QDateTime &time) const;
    bool _dateMatches(const QDate &date) const;

    std::set<int> _minutes;
    std::set<int> _hours;
    std::set<int> _daysOfMonth;
    std::set<int> _months;
    std::set<int> _daysOfWeek;
};

} // namespace agent
