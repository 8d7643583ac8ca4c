#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace tavrio {

// Date and duration texts for lists and file names, in the local zone of
// base::Clock.
class ZoltDateUtils final
{
public:
    // A date-time, or an ISO 8601 text, as local time; anything else none.
    static std::optional<QDateTime> toDate(const QVariant &value);
    static QString getDateString(const QVariant &value);
    static QString getDateTimeString(const QVariant &value);
    static QString formatDateTime(const std::optional<QDateTime> &value);
    static QString getDateTimeFileString(const QVariant &value);
    static QString formateSimpleDateTime(const std::optional<QDateTime> &value);
    static bool isToday(const QDateTime &value);
    static bool isYesterday(const QDateTime &value);
    static bool isBeforeYesterday(const QDateTime &value);
    static QString formatDuration(std::optional<qint64> milliseconds, bool largestUnitOnly = false);
};

} // namespace tavrio
