#include "backup/src/utils/index_util.h"

#include <QHash>

namespace backup {

IndexEntries IndexUtil::readIndexMap(const QString &text)
{
    IndexEntries entries;
    QHash<QString, qsizetype> positions;
    for (const QString &piece : text.split(u'\n')) {
        const qsizetype blank = piece.indexOf(u' ');
        if (blank < 0)
            continue;
        const QString checksum = piece.left(blank);
        const QString path = piece.mid(blank + 1);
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
