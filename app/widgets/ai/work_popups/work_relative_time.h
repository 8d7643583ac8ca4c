#pragma once

#include <QDateTime>
#include <QString>

namespace tavrio {

// "刚刚", "N分钟前", "N小时前", "N天前" under a week, else month/day.
QString workRelativeTime(const QDateTime &time);

} // namespace tavrio
