#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrio {

// How the note pages read a stored note type: an absent one is rich text.
class NoteTypes final
{
public:
    static inline const QString kRichText = QStringLiteral("richtext");
    static inline const QString kMindMap = QStringLiteral("mindmap");

    static bool isRichText(const std::optional<QString> &type);
    static bool isMindMap(const std::optional<QString> &type);
    // The mobile editor's reading: "mind" anywhere in the lower-cased type,
    // so the older "mind" and any letter case open as a map.
    static bool containsMind(const std::optional<QString> &type);
    // The whole type text in its letter case: "richtext"/"rich", "mindmap"/"mind";
    // version previews read any other type as plain text.
    static bool isExactRichText(const std::optional<QString> &type);
    static bool isExactMindMap(const std::optional<QString> &type);
    // The lower-cased type holds "rich" or "text", or does not hold "mind" (an
    // absent type is ""): what may be exported as an image.
    static bool isLowerCaseRichText(const std::optional<QString> &type);

    // A file name for an exported note: the title with path separators,
    // control characters and the dots that would hide it or climb a folder
    // made harmless; an empty title falls back to the time of the export.
    static QString exportFileName(const QString &title, const QString &extension, const QDateTime &now);
};

} // namespace tavrio
