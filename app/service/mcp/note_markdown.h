#pragma once

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace tavrio {

// Markdown to the stored note form (the editor's element list) and back,
// for the blocks an outside agent writes: headings, paragraphs, images.
// The editor's own reader lives with the widgets; this keeps the services
// free of them.
struct NoteMarkdown
{
    // The element list; an empty list for text without content.
    static base::Json toElements(const QString &markdown);
    // The element list as stored text, or nothing for empty content.
    static std::optional<QString> toNoteJson(const QString &markdown);
    // The plain texts of the text elements in order, at most `limit`.
    static QStringList previewTexts(const base::Json &elements, int limit = 6);
    // Stored element list back to Markdown; throws when it is not JSON.
    static QString toMarkdown(const QString &noteJson);
};

} // namespace tavrio
