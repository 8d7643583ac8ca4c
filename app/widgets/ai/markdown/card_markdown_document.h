#pragma once

#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QTextFormat>

#include <vector>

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
    };

    static void build(QTextDocument &document, const QString &markdown, const CardMarkdownStyle &style);

    CardMarkdownDocument();
    ~CardMarkdownDocument();

    // Brings the document to the text; false when nothing changed. A text
    // that grew rewrites only its top-level blocks from the last one of the
    // previous text on, so a streamed reply costs its tail, not its length.
    bool update(const QString &markdown, const CardMarkdownStyle &style);
    QTextDocument &document() { return _document; }
    const QString &markdown() const { return _markdown; }
    int fullBuilds() const { return _fullBuilds; }
    int partialBuilds() const { return _partialBuilds; }

private:
    struct Block
    {
        QByteArray source;
        int position = 0;
    };

    QTextDocument _document;
    QString _markdown;
    CardMarkdownStyle _style;
    bool _built = false;
    std::vector<Block> _blocks;
    int _fullBuilds = 0;
    int _partialBuilds = 0;
};

} // namespace tavrio
