#pragma once

#include "base/date_time.h"

#include <QColor>
#include <QString>

namespace tavrio {

class DesktopLayoutTokens;

// How the shop's cards and detail dialog write counts, sizes, dates and states.
namespace skill_shop_format {

// 12345 -> "1.2万", 1500 -> "1.5k", 999 -> "999".
QString count(qint64 count);
// 1048576 -> "1.0 MB", 1024 -> "1.0 KB", 1023 -> "1023 B".
QString fileSize(qint64 bytes);
// "yyyy-MM-dd HH:mm:ss" as the value reads, without converting its zone.
QString dateTime(const base::DateTime &value);
// The status chip's text and colour.
QString statusText(const QString &status);
QColor statusColor(const QString &status, const DesktopLayoutTokens &tokens);
// The progress box's percentage: the fraction times 100, cut, and "%".
QString percent(double fraction);

} // namespace skill_shop_format

} // namespace tavrio
