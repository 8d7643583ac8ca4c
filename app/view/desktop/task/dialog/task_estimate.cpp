#include "app/view/desktop/task/dialog/task_estimate.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace tavrio {

const QStringList &TaskEstimate::units()
{
    static const QStringList all{kMinute, kHour, kDay};
    return all;
}

qint64 TaskEstimate::unitMs(const QString &unit)
{
    if (unit == kDay)
        return 86'400'000;
    if (unit == kHour)
        return 3'600'000;
    return 60'000;
}

TaskEstimate TaskEstimate::createDefault()
{
    return {QStringLiteral("10"), kMinute};
}

TaskEstimate TaskEstimate::fromMs(std::optional<qint64> ms)
{
    if (!ms)
        return {QString(), kMinute};
    if (*ms == 0)
        return {QStringLiteral("0"), kMinute};
    for (const QString &unit : {kDay, kHour, kMinute}) {
        if (*ms % unitMs(unit) == 0)
            return {QString::number(*ms / unitMs(unit)), unit};
    }
    // Not a whole number of minutes: the exact decimal, trailing zeros dropped.
    QString text = QString::number(double(*ms) / 60'000.0, 'f', 5);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return {text, kMinute};
}

std::optional<qint64> TaskEstimate::toMs() const
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(number.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    const double ms = std::round(value * double(unitMs(unit)));
    if (std::abs(ms) > double(std::numeric_limits<qint64>::max() / 2))
        return std::nullopt;
    return qint64(ms);
}

std::optional<qint64> TaskEstimateEdit::resolve(const TaskEstimate &current, bool *ok) const
{
    *ok = true;
    if (!edited(current))
        return original;
    const auto typed = current.toMs();
    if (!typed)
        *ok = false;
    return typed;
}

} // namespace tavrio
