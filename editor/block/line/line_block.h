/*
 * Declares the rule block, which takes up one position and shares its LineElement with whoever
 * passed it in. Deleting it changes the length from 1 to 0 while the element stays attached.
 */
#pragma once

#include "editor/block/element/line_element.h"
#include "editor/block/zolt_block.h"

namespace editor {

// A horizontal rule; positions 0 (before) and 1 (after).
class LineBlock final : public ZoltBlock
{
public:
    LineBlock(BlockHost &host, std::shared_ptr<LineElement> element);

    std::shared_ptr<LineElement> lineElement;
    // Set by deleteRange and not cleared by any method here; from then on paint draws nothing and
    // a click gives offset 0.
    bool deleted = false;
    static constexpr double thickness = 1.2;

    double indentWidth() const;

    void layout(const QSizeF &size) override;
    void paint(QPainter &painter, const QPointF &origin) const override;
    QRectF getCursorRect(const TextPosition &position) const override;
    std::optional<TextPosition> getPositionForOffset(const QPointF &point) const override;
    std::vector<SelectionBox> getBoxesForSelection(qint64 base, qint64 extent) const override;
    // The whole rule counts as one word, so selecting a word takes all of it.
    std::optional<TextRange> getWordBoundary(const TextPosition &) const override { return TextRange{0, 1}; }
    // A rule has no text lines, so code that moves the caret by line has to handle the empty
    // result.
    std::optional<TextRange> getLineBoundary(const TextPosition &) const override { return std::nullopt; }
    PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const override;
    void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) override;
    PryxElementPtr element() const override { return lineElement; }
    qint64 length() const override { return deleted ? 0 : 1; }
    void deleteRange(const TextPosition &start, const TextPosition &end) override;
};

} // namespace editor
