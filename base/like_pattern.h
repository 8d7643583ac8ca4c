#pragma once

#include <QString>

namespace base {

// `text` with %, _ and the escape character taken literally, between `before` and `after`
// (the wildcards the caller means, such as "%"); for a LIKE ? ESCAPE '\'.
inline QString likePattern(const QString &text, const QString &before = QStringLiteral("%"),
                           const QString &after = QStringLiteral("%"))
{
    QString escaped;
    escaped.reserve(text.size() + 4);
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return before + escaped + after;
}

} // namespace base
