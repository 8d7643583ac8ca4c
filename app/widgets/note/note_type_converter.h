#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace mindmap {
class MindNode;
}

namespace tavrio {

// A note's content between rich text, mind map and Markdown. The public
// converters never throw: any failure gives none, which the note views report.
class NoteTypeConverter final
{
public:
    static QCoro::Task<std::optional<QString>> mindMapToRichText(QString mindMapJson, QString spaceId);
    static QCoro::Task<std::optional<QString>> richTextToMindMap(QString richTextJson, QString title);
    static QCoro::Task<std::optional<QString>> richTextToMarkdown(QString richTextJson);

    static std::optional<QString> _mindMapToMarkdown(const QString &mindMapJson);
    // One heading line per node, "#" × (depth mod 6 + 1); an empty node
    // writes nothing, nor does anything below it.
    static void _writeNodeToMarkdown(const mindmap::MindNode &node, QString &buffer, int depth);
    static QCoro::Task<std::optional<QString>> _markdownToRichText(QString markdown, QString spaceId);
    static std::optional<QString> _markdownToMindMap(const QString &markdown, const QString &title);
};

} // namespace tavrio
