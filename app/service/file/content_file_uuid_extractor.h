#pragma once

#include <QString>
#include <QStringList>

namespace tavrio {

// The file uuids a stored content names. Notes, documents and task notes
// hold files only by uuid, so whatever is uuid-shaped at the places below
// counts; uuids that name no file are harmless, the callers only keep live
// file records. Each uuid is answered once, in the order first found, and
// unreadable content gives what was found before the fault.
class ContentFileUuidExtractor final
{
public:
    // The reference scanner's reading: mind maps by their node tree, rich
    // text by its elements, other types by what the content looks like.
    static QStringList extractFileUuids(const QString &content, const QString &contentType);

    // The file manager's direct scan: no mind-map reading; a JSON object is
    // walked with lists inside it read one level deep.
    static QStringList extractDirectScanUuids(const QString &content);

    // The whole text is one uuid, nothing before or after it.
    static bool isWholeUuid(const QString &text);
};

} // namespace tavrio
