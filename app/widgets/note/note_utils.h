#pragma once

#include "base/json_util.h"
#include "editor/commons/util/image_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// A note's rich text (the JSON list of editor elements) as Markdown and back.
// These let errors through: the caller reports them.
class NoteUtils final
{
public:
    // None for a missing or empty note.
    static QCoro::Task<std::optional<QString>> convertNoteToMarkdown(std::optional<QString> richText);
    // None for empty Markdown; the space defaults to the current one.
    static QCoro::Task<std::optional<QString>> convertMarkdownToNote(QString markdown,
                                                                     std::optional<QString> spaceId = std::nullopt);

    // Each element's Markdown followed by "\n\n", trimmed. A value that is no
    // list reads as "", an item that is no object throws, as does text that is
    // not JSON.
    // With `keepCodeSpans` code spans in the text are written as code (see MarkdownOptions).
    static QString richTextToMarkdown(const QString &richText, bool keepCodeSpans = false);
    // The element maps of Markdown, its images copied into the space's assets.
    // Markdown that came from outside names local files only inside its
    // origin's folder, so a model cannot pull a private file into a note.
    static QCoro::Task<base::Json> markdownToElementMaps(QString spaceId, QString markdown,
                                                         editor::HtmlOrigin origin = editor::HtmlOrigin::tool({}));
};

} // namespace tavrio
