#pragma once

#include <QRegularExpression>
#include <QStringList>

namespace tavrio {

class TagUtils final
{
public:
    // "#" and one or more ASCII letters, digits, "_" or CJK ideographs U+4E00..U+9FA5.
    static const QRegularExpression &tagRegex();
    // Each tag once, in the order it first appears.
    static QStringList extractTags(const QString &text);
};

} // namespace tavrio
