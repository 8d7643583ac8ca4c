#pragma once

#include "app/widgets/desktop/desktop_text_block.h"

#include <optional>

namespace tavrio {

// A search result's text with every occurrence of the keyword on the
// highlight colour, cut with an ellipsis after the line limit; a first match
// far into the text is brought forward behind "...".
class SearchTextHighlightWidget : public DesktopTextBlock
{
    Q_OBJECT

public:
    struct Options
    {
        QString keyword;
        QString text;
        QColor highlightColor;
        double fontSize = 14;
        QColor normalColor;
        int maxLines = 3;
        std::optional<int> leadIn = 50;
    };

    explicit SearchTextHighlightWidget(const Options &options, QWidget *parent = nullptr);

    const QString &keyword() const { return _keyword; }
    const QString &sourceText() const { return _source; }

private:
    QString _keyword;
    QString _source;
};

namespace doc_tree {

// The document tree's variant: one line, every segment kept whole; the
// options' line limit and lead-in are not read.
class SearchTextHighlightWidget : public tavrio::SearchTextHighlightWidget
{
    Q_OBJECT

public:
    explicit SearchTextHighlightWidget(Options options, QWidget *parent = nullptr);
};

} // namespace doc_tree

} // namespace tavrio
