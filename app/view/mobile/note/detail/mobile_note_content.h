#pragma once

#include <QString>

namespace editor {
class YsEditController;
}

namespace mindmap {
class MindMapController;
}

namespace tavrio {

// What one rich-text snapshot writes into the note besides its element JSON.
struct RichTextDigest
{
    // The plain texts of the first six text blocks, blank ones included, one a line.
    QString preview;
    // Every block's Markdown followed by a line feed.
    QString markdown;
};

class MobileNoteContent final
{
public:
    static constexpr int kPreviewLines = 6;

    static RichTextDigest digest(editor::YsEditController &editor);
    // Element JSON holding nothing worth keeping: only text elements whose
    // text is blank. Any other element (image, table, code, rule) is content,
    // so an untitled note of one picture survives leaving the page.
    static bool isRichTextEmpty(const QString &elementJson);
    // A map whose root text is blank and that has no other node.
    static bool isMindMapEmpty(mindmap::MindMapController *map);
};

} // namespace tavrio
