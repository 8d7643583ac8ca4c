#pragma once

#include <QColor>
#include <QString>

namespace tavrio {

// The icon and colour of an attached file's tile, by the suffix of its
// display name: everything from the first dot of the last path component,
// lower-cased, so "a.v2.pdf" is ".v2.pdf" and takes the generic icon.
struct TaskFileKind
{
    QString glyph;
    QColor colour; // fixed hues of the kinds, the same in both modes

    static QString suffixOf(const QString &fileName);
    static TaskFileKind of(const QString &fileName);
};

} // namespace tavrio
