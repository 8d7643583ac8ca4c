#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tavrio::file_date_groups {

inline const QString kUnknown = QStringLiteral("未知时间");

// "今天", "昨天", "最近7天", "最近30天" or "2024年3月".
QString keyOf(const QDateTime &fileTime, const QDateTime &now);
// Display order: the four recent groups, months newest first, "未知时间" last.
QStringList sortedKeys(QStringList keys);

// Newest first; a file with no time goes to "未知时间", so every file is shown
// somewhere (the bulk deletion removes those too).
template <typename T>
QList<std::pair<QString, QList<T>>> group(QList<T> files, const std::function<std::optional<qint64>(const T &)> &timeOf,
                                          const QDateTime &now)
{
    std::stable_sort(files.begin(), files.end(),
                     [&](const T &a, const T &b) { return timeOf(a).value_or(0) > timeOf(b).value_or(0); });
    QHash<QString, QList<T>> groups;
    for (const T &file : files) {
        const auto ms = timeOf(file);
        const QString key = ms ? keyOf(QDateTime::fromMSecsSinceEpoch(*ms), now) : kUnknown;
        groups[key].append(file);
    }
    QList<std::pair<QString, QList<T>>> ordered;
    for (const QString &key : sortedKeys(groups.keys()))
        ordered.append({key, groups.value(key)});
    return ordered;
}

} // namespace tavrio::file_date_groups
