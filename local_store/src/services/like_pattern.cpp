#include "local_store/src/services/like_pattern.h"

namespace local_store {

QString likePattern(const QString &text, const QString &before, const QString &after)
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

} // namespace local_store
