#pragma once

#include "editor/block/zolt_block.h"

#include <QHash>
#include <QRgb>

#include <memory>

namespace editor {

class PastedParagraph;

// Where a text block's element comes from when it is first used: a kind's
// functions over one pointer that the block keeps in the element's place, so
// a long pasted document's blocks that are never built hold no record of
// their source. An owning kind's block keeps what the pointer points to; the
// others hold it weakly and read none once it is gone.
struct TextElementSource
{
    bool owning;
    // None gives an empty paragraph.
    PryxTextElementPtr (*build)(const std::shared_ptr<void> &held);
    // The heading level the element will have, read without building it.
    qint64 (*level)(const std::shared_ptr<void> &held);
    // Whether the element will be a quote line, read without building it.
    bool (*quote)(const std::shared_ptr<void> &held);
    // A pasted paragraph not built yet, which a paste adjusts and inserts
    // without building; none for the other kinds.
    std::shared_ptr<PastedParagraph> (*pastedParagraph)(const std::shared_ptr<void> &held);
};

// A text block's element, read from its source the first time it is used:
// of a long pasted document only the paragraphs someone looks at build
// their runs.
class LazyTextElement
{
public:
    LazyTextElement(PryxTextElementPtr element) { new (&_element) PryxTextElementPtr(std::move(element)); }
    LazyTextElement(const TextElementSource &source, std::shared_ptr<void> held) : _source(&source)
    {
        if (source.owning)
            new (&_strong) std::shared_ptr<void>(std::move(held));
        else
            new (&_weak) std::weak_ptr<void>(held);
    }
    LazyTextElement(const LazyTextElement &) = delete;
    LazyTextElement &operator=(const LazyTextElement &) = delete;
    ~LazyTextElement() { destroyHeld(); }
    LazyTextElement &operator=(PryxTextElementPtr element)
    {
        destroyHeld();
        new (&_element) PryxTextElementPtr(std::move(element));
        return *this;
    }

    const PryxTextElementPtr &get() const
    {
        if (_source) {
            PryxTextElementPtr built = _source->build(held());
            auto &self = const_cast<LazyTextElement &>(*this);
            self.destroyHeld();
            new (&self._element) PryxTextElementPtr(built ? std::move(built) : PryxTextElement::make());
        }
        return _element;
    }
    PryxTextElement *operator->() const { return get().get(); }
    PryxTextElement &operator*() const { return *get(); }
    operator const PryxTextElementPtr &() const { return get(); }
    // Whether the element exists yet; reading it builds it.
    bool built() const { return !_source; }
    // An element to read once: the built one, else a fresh one from the
    // source that the block does not keep.
    PryxTextElementPtr peek() const
    {
        if (!_source)
            return _element;
        PryxTextElementPtr fresh = _source->build(held());
        return fresh ? fresh : PryxTextElement::make();
    }
    qint64 level() const { return _source ? _source->level(held()) : _element->level; }
    bool quote() const { return _source ? _source->quote(held()) : _element->type == QLatin1String("quote"); }
    std::shared_ptr<PastedParagraph> pastedParagraph() const
    {
        return _source ? _source->pastedParagraph(held()) : nullptr;
    }

private:
    std::shared_ptr<void> held() const { return _source->owning ? _strong : _weak.lock(); }
    // Ends whichever member is in use; the caller makes the next one.
    void destroyHeld()
    {
        if (!_source) {
            _element.~PryxTextElementPtr();
        } else if (_source->owning) {
            _strong.~shared_ptr();
        } else {
            _weak.~weak_ptr();
        }
        _source = nullptr;
    }

    // The element once built (no source), else what the source reads.
    union
    {
        PryxTextElementPtr _element;
        std::shared_ptr<void> _strong;
        std::weak_ptr<void> _weak;
    };
    const TextElementSource *_source = nullptr;
};

// A paragraph, list item, check item or quote line laid out with a rich
// text layout; list markers sit before the text, the quote band behind it.
class TextBlock : public ZoltBlock
{
public:
    TextBlock(BlockHost &host, PryxTextElementPtr element);
    TextBlock(BlockHost &host, const TextElementSource &source, std::shared_ptr<void> held);

    ~TextBlock() override;

    LazyTextElement textElement;
    // What the last layout built; none until a layout and after releaseLayout.
    RichTextLayout *textPainter() const;
    // The runs drawn in the layout's placeholder boxes, in box order.
    const std::vector<std::shared_ptr<const PryxTextElement>> &placeholderSpans() const;
    // The measured size of each formula the layout drew, by its TeX text.
    const QHash<QString, QSizeF> &formulaSizes() const;

    void setLevel(qint64 level) { textElement->level = level; }
    // The element's heading level, without building the element.
    qint64 level() const { return textElement.level(); }

    // A text with more lines than this keeps its layout when it is far from the view.
    static constexpr int kKeptParagraphs = 1000;

    // The element's text changed there (none: anywhere, or in its looks);
    // the next layout edits only that of what it holds.
    void textChanged(const std::optional<TextChange> &change);

    TextBlock *asText() override { return this; }
    const TextBlock *asText() const override { return this; }
    void layout(const QSizeF &size) override;
    void releaseLayout() override;
    void layoutBefore(const TextPosition &position, double height) override;
    void paint(QPainter &painter, const QPointF &origin) const override;
    void paintBackground(QPainter &painter) const override;
    QRectF getCursorRect(const TextPosition &position) const override;
    std::optional<TextPosition> getPositionForOffset(const QPointF &point) const override;
    std::vector<SelectionBox> getBoxesForSelection(qint64 base, qint64 extent) const override;
    std::optional<TextRange> getWordBoundary(const TextPosition &position) const override;
    std::optional<TextRange> getLineBoundary(const TextPosition &position) const override;
    PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const override;
    void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) override;
    PryxElementPtr element() const override { return textElement.get(); }
    qint64 length() const override;
    bool isEmpty() const override;
    void inputText(const QString &text) override;
    void deleteRange(const TextPosition &start, const TextPosition &end) override;
    std::optional<BlockLink> getLink(const TextPosition &position) override;

    double quotePaddingVertical() const;
    double quotePaddingTop() const;
    double quotePaddingBottom() const;
    double quoteBarWidth() const;
    double checkItemWidth() const;
    double indentStep() const;
    double textPainterWidth() const;
    double textLeft() const;
    qint64 getItemListIndex() const;
    double fontSize() const;
    // The check box of a "check" item, in block coordinates; none otherwise.
    std::optional<QRectF> checkBoxRect() const;
    // A tap on the check box: the opposite of the shown state goes to the
    // document.
    void toggleChecked();
    // The formula run under a point in block coordinates: its offset and
    // its TeX text.
    std::optional<std::pair<qint64, QString>> formulaAt(const QPointF &point) const;

private:
    bool isQuote() const;
    // The heights of the text (in its own coordinates) a view shows or is
    // about to; none outside a scrolled view (a table cell, an export).
    std::optional<std::pair<double, double>> shownRange() const;
    // The view's top in the text's coordinates; none as shownRange.
    std::optional<double> viewTop() const;
    void layoutShown();
    QSizeF formulaSize(const QString &source);
    // Top to baseline of the formula's box.
    double formulaBaseline(const QString &source);

    struct LaidOut;
    // Made by layout() and dropped by releaseLayout(): a block never laid
    // out, as most of a long pasted document is, holds one pointer for it.
    std::unique_ptr<LaidOut> _laidOut;
};

// A heading: a text block whose element has a level.
class TitleBlock final : public TextBlock
{
public:
    using TextBlock::TextBlock;
};

} // namespace editor
