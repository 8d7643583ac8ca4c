#pragma once

#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace tavrio {

struct CardMarkdownStyle;

// Chat Markdown (GitHub flavour) written into a QTextDocument with explicit
// formats: line heights, heading sizes, list indents, table borders. Code
// frames and quote bars are marked on their blocks for the view to paint,
// since a text document draws neither rounded boxes nor side bars.
class CardMarkdownDocument final
{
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
    };

    static void build(QTextDocument &document, const QString &markdown, const CardMarkdownStyle &style);
};

} // namespace tavrio
