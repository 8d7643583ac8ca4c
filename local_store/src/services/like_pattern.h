#pragma once

#include <QString>

namespace local_store {

// `text` with %, _ and the escape character taken literally, between `before` and `after`
// (the wildcards the caller means, such as "%"); for a LIKE ? ESCAPE '\'.
QString likePattern(const QString &text, const QString &before = QStringLiteral("%"),
                    const QString &after = QStringLiteral("%"));

} // namespace local_store
