#include "backup/src/utils/index_util.h"

#include <QHash>

#include <algorithm>

namespace backup {

IndexEntries IndexUtil::readIndexMap(const QString &text)
{
    int firstBad = 0;
    int badCount = 0;
    return readIndexMap(text, firstBad, badCount);
}

IndexEntries IndexUtil::readIndexMap(const QString &text, int &firstBad, int &badCount)
{
    firstBad = 0;
    badCount = 0;
    int number = 0;
    IndexEntries entries;
    QHash<QString, qsizetype> positions;
    // Walks the text instead of splitting it: an index may be large, and a list
    // of every piece would hold it a second time.
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        const QStringView piece = QStringView(text).mid(start, end - start);
        start = end + 1;
        ++number;
        const qsizetype blank = piece.indexOf(u' ');
        // A checksum is what its writer's sha256 gives: 64 lower-case hex digits.
        const bool named = blank == 64 && blank + 1 < piece.size()
                           && std::all_of(piece.begin(), piece.begin() + blank,
                                          [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
        if (!named) {
            if (!piece.trimmed().isEmpty() && badCount++ == 0)
                firstBad = number;
            continue;
        }
        const QString checksum = piece.left(blank).toString();
        const QString path = piece.mid(blank + 1).toString();
        const auto it = positions.constFind(path);
        if (it != positions.constEnd()) {
            entries[*it].second = checksum;
        } else {
            positions.insert(path, entries.size());
            entries.append({path, checksum});
        }
    }
    return entries;
}

} // namespace backup
