/*
 * Draws and edits a rule that behaves like one character: offset 0 is its left side and any other
 * offset its right side. The element's indent shifts the left edge for painting, hit testing and
 * the caret. deleteRange only sets a flag, which painting, hit testing and copying then check.
 */
#include "editor/block/line/line_block.h"

#include "editor/theme/edit_theme.h"

#include <QPainter>

namespace editor {

LineBlock::LineBlock(BlockHost &host, std::shared_ptr<LineElement> element)
    : ZoltBlock(host), lineElement(std::move(element))
{}

double LineBlock::indentWidth() const
{
    return double(lineElement->indent.value_or(0)) * 32;
}

void LineBlock::layout(const QSizeF &size)
{
    blockWidth = size.width();
    needLayout = false;
}

void LineBlock::paint(QPainter &painter, const QPointF &origin) const
{
    if (deleted)
        return;
    // The rule keeps 1 unit free at each end: at width 600 and indent 1 it is 600 - 32 - 2 = 566
    // wide and runs from 33 to 599. A deep indent in a narrow block leaves nothing to draw.
    const double lineWidth = width() - indentWidth() - 2;
    if (lineWidth <= 0)
        return;
    const QRectF line(origin.x() + indentWidth() + 1, origin.y() + (height() - thickness) / 2, lineWidth, thickness);
    painter.fillRect(line, theme().ruleColor);
}

QRectF LineBlock::getCursorRect(const TextPosition &position) const
{
    const double x = !deleted && position.offset != 0 ? width() - 2 : indentWidth();
    return QRectF(QPointF(x, -4), QPointF(x + 2, height() + 4));
}

std::optional<TextPosition> LineBlock::getPositionForOffset(const QPointF &point) const
{
    if (deleted)
        return TextPosition{0};
    // At width 600 and indent 1 the split is 32 + (598 - 32) / 2 = 315, so a point at 315 gives 0
    // and one at 316 gives 1.
    const double middle = indentWidth() + (width() - 2 - indentWidth()) / 2;
    return TextPosition{point.x() > middle ? 1 : 0};
}

std::vector<SelectionBox> LineBlock::getBoxesForSelection(qint64 base, qint64 extent) const
{
    if (base != 0 || extent != 1)
        return {};
    return {SelectionBox{QRectF(QPointF(indentWidth() + 1, 1), QPointF(width() - indentWidth() - 2, height() - 2))}};
}

PryxElementPtr LineBlock::copyElement(const TextPosition &start, const TextPosition &end) const
{
    if (!deleted && start.offset == 0 && end.offset == 1)
        return std::make_shared<LineElement>();
    return PryxTextElement::make();
}

void LineBlock::visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor)
{
    if (start.offset == 0 && end.offset == 1)
        visitor(*this, *lineElement);
}

void LineBlock::deleteRange(const TextPosition &start, const TextPosition &end)
{
    if (start.offset == 0 && end.offset == 1) {
        deleted = true;
        needLayout = true;
    }
}

} // namespace editor
