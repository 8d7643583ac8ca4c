#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// A path pattern of literal segments and `:name` segments.
class RoutePattern final
{
public:
    explicit RoutePattern(QString pattern);

    const QString &text() const { return _text; }
    // The captured parameters when `path` matches, segment for segment.
    std::optional<QMap<QString, QString>> match(const QString &path) const;

private:
    QString _text;
    QStringList _segments;
};

} // namespace tavrio
