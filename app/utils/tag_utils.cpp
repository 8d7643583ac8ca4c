#include "app/utils/tag_utils.h"

namespace tavrio {

const QRegularExpression &TagUtils::tagRegex()
{
    // Spelled out: \w would also take letters of every other script.
    static const QRegularExpression regex(QStringLiteral("#([A-Za-z0-9_\\x{4e00}-\\x{9fa5}]+)"));
    return regex;
}

QStringList TagUtils::extractTags(const QString &text)
{
    QStringList tags;
    auto it = tagRegex().globalMatch(text);
    while (it.hasNext()) {
        const QString tag = it.next().captured(1);
        if (!tags.contains(tag))
            tags.append(tag);
    }
    return tags;
}

} // namespace tavrio
