/*
 * Matches a path against a pattern segment by segment and captures the segments that the pattern
 * marks with a colon.
 */
#include "app/route/route_pattern.h"

#include <QUrl>

namespace tavrio {

RoutePattern::RoutePattern(QString pattern)
    : _text(std::move(pattern)), _segments(_text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
}

std::optional<QMap<QString, QString>> RoutePattern::match(const QString &path) const
{
    // Empty parts are skipped on both sides, so "/note/" matches "/note", and "/" has no segments.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != _segments.size())
        return std::nullopt;
    // "/task/detail/:taskId" against "/task/detail/7" gives taskId = "7".
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &segment = _segments[i];
        if (segment.startsWith(QLatin1Char(':')))
            params.insert(segment.mid(1), QUrl::fromPercentEncoding(parts[i].toUtf8()));
        else if (segment != parts[i])
            return std::nullopt;
    }
    return params;
}

} // namespace tavrio
