#include "app/view/desktop/settings/files/file_date_groups.h"

#include <QRegularExpression>

namespace tavrio::file_date_groups {

namespace {

const QStringList &recent()
{
    static const QStringList keys = {QStringLiteral("今天"), QStringLiteral("昨天"), QStringLiteral("最近7天"),
                                     QStringLiteral("最近30天")};
    return keys;
}

// Year * 12 + month of "2024年3月"; -1 for anything else.
int monthIndex(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)年(\\d+)月$"));
    const auto match = pattern.match(key);
    return match.hasMatch() ? match.captured(1).toInt() * 12 + match.captured(2).toInt() : -1;
}

} // namespace

QString keyOf(const QDateTime &fileTime, const QDateTime &now)
{
    const QDate today = now.date();
    const QDate day = fileTime.date();
    if (fileTime <= now) {
        if (day == today)
            return recent()[0];
        if (day == today.addDays(-1))
            return recent()[1];
    }
    const qint64 days = fileTime.msecsTo(now) / (24LL * 3600 * 1000);
    if (days < 7)
        return recent()[2];
    if (days < 30)
        return recent()[3];
    return QString::number(day.year()) + QStringLiteral("年") + QString::number(day.month()) + QStringLiteral("月");
}

QStringList sortedKeys(QStringList keys)
{
    QStringList ordered;
    for (const QString &key : recent()) {
        if (keys.contains(key))
            ordered << key;
    }
    QStringList months;
    for (const QString &key : keys) {
        if (monthIndex(key) >= 0)
            months << key;
    }
    std::sort(months.begin(), months.end(), [](const QString &a, const QString &b) { return monthIndex(a) > monthIndex(b); });
    ordered << months;
    if (keys.contains(kUnknown))
        ordered << kUnknown;
    return ordered;
}

} // namespace tavrio::file_date_groups
