#pragma once

#include <QString>
#include <QtGlobal>

namespace tavrio::task_estimate {

inline const QString kMinute = QStringLiteral("分钟");
inline const QString kHour = QStringLiteral("小时");
inline const QString kDay = QStringLiteral("天");

qint64 unitMs(const QString &unit);

struct Shown
{
    QString value;
    QString unit;
};

// The largest unit that divides the estimate exactly; nothing stored shows "10" minutes.
Shown show(qint64 ms);
// What a save stores: the stored milliseconds while value and unit are as shown,
// else the typed value (0 when it does not parse) in the chosen unit.
qint64 toMs(const QString &value, const QString &unit, const Shown &shown, qint64 storedMs);

} // namespace tavrio::task_estimate
