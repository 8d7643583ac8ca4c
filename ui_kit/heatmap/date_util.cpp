#include "ui_kit/heatmap/date_util.h"

#include <QTimeZone>

namespace ui_kit {

namespace {

// Day `day` of the month, counted from its 1st, so 0 and 32 spill over.
QDateTime midnight(const QDateTime &like, int year, int month, int day)
{
    const QDate date = QDate(year, month, 1).addDays(day - 1);
    return QDateTime(date, QTime(0, 0), like.timeZone());
}

} // namespace

QDateTime DateUtil::oneYearBefore(const QDateTime &date)
{
    const QDate d = date.date();
    return midnight(date, d.year() - 1, d.month(), d.day());
}

QDateTime DateUtil::changeDay(const QDateTime &date, int days)
{
    const QDate d = date.date();
    return midnight(date, d.year(), d.month(), d.day() + days);
}

} // namespace ui_kit
