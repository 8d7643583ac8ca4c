#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace backup {

// Remote block path -> checksum, in the order the index text names them.
using IndexEntries = QList<QPair<QString, QString>>;

class IndexUtil final
{
public:
    // Reads index text: "checksum path\n" lines; lines that are no checksum
    // (64 lower-case hex digits) and a path are left out, a repeated path
    // keeps its first place and takes the later checksum.
    static IndexEntries readIndexMap(const QString &text);
    // The same, counting the non-empty lines left out: `firstBad`
    // is the first of them (1-based), 0 when none.
    static IndexEntries readIndexMap(const QString &text, int &firstBad, int &badCount);
};

} // namespace backup
