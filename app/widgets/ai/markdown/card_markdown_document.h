#pragma once

#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextObject>

#include <functional>
#include <vector>

struct cmark_node;

namespace tavrio {

struct CardMarkdownStyle;

// Chat Markdown (GitHub flavour) written into a QTextDocument with explicit
// formats: line heights, heading sizes, list indents, table borders. Code
// frames and quote bars are marked on their blocks for the view to paint,
// since a text document draws neither rounded boxes nor side bars.
class CardMarkdownDocument final
{
    Q_DISABLE_COPY_MOVE(CardMarkdownDocument)

public:
    enum Property {
        // bool: the block is a line of a fenced or indented code block.
        CodeBlock = QTextFormat::UserProperty + 1,
        // int: how many quotes the block is nested in.
        QuoteDepth,
        // int: pixels from the block's top edge to its code frame.
        CodeFrameTop,
        // int: the left edge of the outermost quote bar.
        QuoteBase,
        // int, on a list's format: the number of a numbered list's first item
        // when it is not 1. Qt 6.4 numbers every list from 1, so such a list
        // has no marker style and the view draws its numbers.
        ListStart,
    };

    // How a part of a longer text meets its neighbours (see CardMarkdownParts):
    // a code block or table cut by a part's end goes on in the next part,
    // whose text starts with the fence or the table's head again.
    struct Joins
    {
        // Not the text's first part: its first block keeps the spacing above it.
        bool afterAnother = false;
        // The first code block goes on from the part before: no padding or frame edge above it.
        bool codeFromBefore = false;
        // The last code block goes on in the next part: no padding under it.
        bool codeGoesOn = false;
        // The first table's head row repeats the part before's: it is not shown.
        bool tableHeadFromBefore = false;
        // The last table goes on in the next part: no room under it.
        bool tableGoesOn = false;
        bool operator==(const Joins &other) const = default;
    };

    static void build(QTextDocument &document, const QString &markdown, const CardMarkdownStyle &style);

    CardMarkdownDocument();
    ~CardMarkdownDocument();

    // Brings the document to the text; false when nothing changed. A text
    // that grew rewrites only its top-level blocks from the last one of the
    // previous text on, so a streamed reply costs its tail, not its length.
    // A growing code block, table or list at the end keeps its lines, rows
    // or items before the last one and writes only from there.
    // `beforeChange`, when given, hears the first position the update will
    // write from, while the document still holds the previous text.
    bool update(const QString &markdown, const CardMarkdownStyle &style,
                const std::function<void(int position)> &beforeChange = {});
    // A change of joins builds the document anew at the next update.
    void setJoins(const Joins &joins);
    const Joins &joins() const { return _joins; }
    QTextDocument &document() { return _document; }
    const QString &markdown() const { return _markdown; }
    int fullBuilds() const { return _fullBuilds; }
    int partialBuilds() const { return _partialBuilds; }
    // Updates that wrote only the tail of a growing code block, table or list.
    int extendedBuilds() const { return _extendedBuilds; }

private:
    struct Block
    {
        QByteArray source;
        int position = 0;
        // The lines of a code block, rows of a table or items of a list, with
        // where each begins (none for a table's rows), and the table or list.
        // Empty for other blocks.
        QByteArray shape;
        std::vector<QByteArray> parts;
        std::vector<int> partPositions;
        QPointer<QTextObject> object;
    };

    void cutFrom(int position);

    QTextDocument _document;
    QString _markdown;
    CardMarkdownStyle _style;
    Joins _joins;
    bool _built = false;
    std::vector<Block> _blocks;
    int _fullBuilds = 0;
    int _partialBuilds = 0;
    int _extendedBuilds = 0;
};

} // namespace tavrio
