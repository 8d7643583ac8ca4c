/*
 * Turns editor content into the preview and search texts stored with a note, and decides whether a
 * note is blank. The controller calls the digest on each rich-text snapshot and the two emptiness
 * tests when the page is left, where "empty" means the note gets deleted; doubtful content
 * therefore counts as not empty.
 */
#include "app/view/mobile/note/detail/mobile_note_content.h"

#include "base/json_util.h"
#include "editor/block/element/element_registry.h"
#include "editor/block/element/pryx_element.h"
#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/controller/mind_map_controller.h"
#include "mindmap/data/mind_node.h"

#include <QStringList>

namespace tavrio {

RichTextDigest MobileNoteContent::digest(editor::YsEditController &editor)
{
    RichTextDigest out;
    QStringList preview;
    // The stored search text keeps the user's characters; escaping is for exports.
    editor::MarkdownOptions searchForm;
    searchForm.escapeText = false;
    for (const auto &block : editor.blockManager().blocks) {
        const auto element = block->element();
        if (!element)
            continue;
        // With eight text blocks the preview takes the first six, while the Markdown below still
        // takes all eight. Blocks that are not text use up no preview line.
        if (block->asText() && preview.size() < kPreviewLines)
            preview << element->getText();
        out.markdown += element->getMarkDown(searchForm);
        out.markdown += QLatin1Char('\n');
    }
    out.preview = preview.join(QLatin1Char('\n'));
    return out;
}

// Blank input and "[]" are empty; JSON that is not an array, or an array holding a non-object, is
// not. A parse error is left to the caller, which keeps the note.
bool MobileNoteContent::isRichTextEmpty(const QString &elementJson)
{
    const QString text = elementJson.trimmed();
    if (text.isEmpty())
        return true;
    const base::Json elements = base::parseJson(text);
    if (!elements.is_array())
        return false;
    for (const auto &map : elements) {
        if (!map.is_object())
            return false;
        const auto type = map.find("type");
        const QString kind = type != map.end() && type->is_string() ? base::fromStd(type->get<std::string>())
                                                                    : QString();
        const bool textual = kind == QLatin1String("text") || kind == QLatin1String("title")
                             || kind == QLatin1String("quote");
        if (!textual)
            return false;
        const auto reader = editor::elementReaderFor(kind);
        const auto element = reader ? reader(map) : nullptr;
        if (element && !element->getText().trimmed().isEmpty())
            return false;
    }
    return true;
}

bool MobileNoteContent::isMindMapEmpty(mindmap::MindMapController *map)
{
    if (!map)
        return true;
    const auto root = map->root();
    if (!root)
        return true;
    // The text is not trimmed, so a root holding one space counts as content.
    if (root->info && root->info->content && !root->info->content->isEmpty())
        return false;
    return map->roots().size() <= 1 && root->children.empty();
}

} // namespace tavrio
