#pragma once

#include <QDateTime>

namespace ui_kit {

struct DateUtil
{
    // Local midnight a year earlier; 29 February becomes 1 March.
    static QDateTime oneYearBefore(const QDateTime &date);
    // Local midnight of the day `days` after `date`'s day, through month ends.
    static QDateTime changeDay(const QDateTime &date, int days);
};

} // namespace ui_kit
