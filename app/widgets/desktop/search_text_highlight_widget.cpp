#include "app/widgets/desktop/search_text_highlight_widget.h"

#include "app/widgets/desktop/search_highlight_spans.h"

namespace tavrio {

namespace {

DesktopTextBlock::Options blockOptions(const SearchTextHighlightWidget::Options &options, const QFont &base)
{
    DesktopTextBlock::Options block;
    block.font = base;
    block.font.setPixelSize(qMax(1, qRound(options.fontSize)));
    block.color = options.normalColor;
    block.maxLines = options.maxLines;
    QTextCharFormat marked;
    marked.setBackground(options.highlightColor);
    for (const HighlightSpan &span : highlightSearchKeyword(options.text, options.keyword, options.leadIn)) {
        if (span.highlighted && !span.text.isEmpty())
            block.formats.append({int(block.text.size()), int(span.text.size()), marked});
        block.text += span.text;
    }
    return block;
}

} // namespace

SearchTextHighlightWidget::SearchTextHighlightWidget(const Options &options, QWidget *parent)
    : DesktopTextBlock(blockOptions(options, parent ? parent->font() : QFont()), parent), _keyword(options.keyword),
      _source(options.text)
{
}

namespace doc_tree {

namespace {

tavrio::SearchTextHighlightWidget::Options oneWholeLine(tavrio::SearchTextHighlightWidget::Options options)
{
    options.maxLines = 1;
    options.leadIn = std::nullopt;
    return options;
}

} // namespace

SearchTextHighlightWidget::SearchTextHighlightWidget(Options options, QWidget *parent)
    : tavrio::SearchTextHighlightWidget(oneWholeLine(std::move(options)), parent)
{
}

} // namespace doc_tree

} // namespace tavrio
