/*
 * Lays out, paints and edits a grid of text and image cells as one block with a single run of text
 * positions. The block turns a table offset into a row, column and local offset with cellAt, asks
 * the cell, and shifts the answer back by the cell's offset. Cell offsets come from calcLength and
 * must be renewed after a change of content; column widths and row heights come from layout and
 * must be current before geometry is read. Horizontal scrolling is one offset applied in
 * cellOrigin, paint and hit testing.
 */
#include "editor/block/table/table_block.h"

#include "editor/block/block_manager.h"

#include "editor/state/cursor_position.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"

#include <QDebug>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

namespace editor {

namespace {
constexpr QRgb gridLineColor = 0xFFC8C8C8;
constexpr double minCellViewWidth = 34;
constexpr double minCellViewHeight = 14;

QColor stripeColor()
{
    QColor c(0xFF9E9E9E);
    c.setAlpha(26);
    return c;
}
} // namespace

// A cell's content kind tells which of the two cells it is.
TextTableCell *TextTableCell::of(ZoltBlock *block)
{
    // The static_cast relies on the checks before it: a text block outside a table, or an image
    // cell, gives null, and so does a null block.
    return block && block->asTableCell() && block->asText() ? static_cast<TextTableCell *>(block) : nullptr;
}

const TextTableCell *TextTableCell::of(const ZoltBlock *block)
{
    return block && block->asTableCell() && block->asText() ? static_cast<const TextTableCell *>(block) : nullptr;
}

ImageTableCell *ImageTableCell::of(ZoltBlock *block)
{
    return block && block->asTableCell() && block->asImage() ? static_cast<ImageTableCell *>(block) : nullptr;
}

const ImageTableCell *ImageTableCell::of(const ZoltBlock *block)
{
    return block && block->asTableCell() && block->asImage() ? static_cast<const ImageTableCell *>(block) : nullptr;
}

TextTableCell::TextTableCell(BlockHost &host, PryxTextElementPtr element) : TextBlock(host, std::move(element))
{
    // Placeholder size until the first layout gives the cell its real one.
    blockWidth = 20;
    blockHeight = 30;
}

void TextTableCell::calcOriginSize()
{
    // Measuring is skipped while the cell is unchanged, because the probe below is a full text
    // layout.
    if (!needLayout && originWidth)
        return;
    // The natural width is the text laid out without a width limit.
    TextBlock::layout(QSizeF(1e6, 0));
    originWidth = (textPainter() ? textPainter()->width() : 0) + checkItemWidth();
    // The probe leaves the text laid out for a width of 1e6. Marking the cell again keeps that
    // from passing for its layout at the column's width, which TableBlock::layout does later.
    needLayout = true;
}

ImageTableCell::ImageTableCell(BlockHost &host, std::shared_ptr<PryxImageElement> element)
    : ImageBlock(host, std::move(element))
{
    blockWidth = 20;
    blockHeight = 20;
}

void ImageTableCell::calcOriginSize()
{
    // A ratio of zero or less would break the divisions below, so 1 is used instead.
    double ratio = host.devicePixelRatio();
    if (ratio <= 0)
        ratio = 1;
    const double w = double(imageElement->width);
    const double h = double(imageElement->height);
    // An image of unknown size reserves a box of 100 by 100, plus 8 of height.
    if (w <= 0 || h <= 0) {
        originWidth = 100;
        blockHeight = 8 + 100;
        return;
    }
    // Pixel sizes become logical ones, and showHeight can shrink the image but not enlarge it. An
    // 800 × 400 image at ratio 2 without showHeight gets height 200 and width 400; showHeight 100
    // gives 100 and 200, and showHeight 500 is cut to 200. If maxImageWidth is narrower than the
    // result, the height follows from that width.
    double shown = std::min(imageElement->showHeight.value_or(h / ratio), h / ratio);
    if (maxImageWidth * h / w <= shown) {
        shown = maxImageWidth * h / w;
        blockHeight = 8 + shown;
    } else {
        blockHeight = 8 + shown;
    }
    originWidth = shown * w / h;
}

void ImageTableCell::layout(const QSizeF &size)
{
    // An image never asks for more than its natural width.
    ImageBlock::layout(QSizeF(std::min(size.width(), originWidth.value_or(size.width()) + 2 * imagePadding), 0));
    // The cell keeps the whole inner width of its column even when the image is narrower, which
    // leaves room to align the image in.
    blockWidth = size.width();
}

bool ImageTableCell::isFocusBlock() const
{
    if (!tableBlock || !tableBlock->isFocusBlock())
        return false;
    // The table is the block that holds the focus; among its image cells, the one under the caret
    // counts as focused.
    return tableBlock->getCellByOffset(tableBlock->getCursorTextOffset()).get() == this;
}

double ImageTableCell::toolbarShiftX() const
{
    if (!tableBlock)
        return 0;
    const auto index = tableBlock->cellAt(offset);
    return index ? tableBlock->cellContentOrigin(index->row, index->col).x() : 0;
}

QRectF ImageTableCell::getCursorRect(const TextPosition &position) const
{
    const QPointF box = calcAlignmentOffset(QSizeF(showWidth, showHeight), imageAlignment());
    // Offset 0 puts the caret at the left of the image and any other offset at the right. A
    // deleted image has both at the left.
    double x = box.x() + 3;
    if (!deleted && position.offset != 0)
        x += showWidth;
    return QRectF(x, box.y() + 4, 1, showHeight);
}

bool ImageTableCell::isSelected() const
{
    if (!tableBlock || !tableBlock->selected)
        return false;
    // An unset end of the selection counts as 0. The image is selected when its one position lies
    // wholly inside: a cell at offset 5 is selected by 3 to 6 but not by 3 to 5.
    const qint64 start = tableBlock->selectStart ? tableBlock->selectStart->offset : 0;
    const qint64 end = tableBlock->selectEnd ? tableBlock->selectEnd->offset : 0;
    return start <= offset && end >= offset + 1;
}

bool ImageTableCell::dragImageSize(double dx, double dy)
{
    // TableBlock::isLaidOutFor looks at this flag on its cells; without it the table could keep
    // its old row heights after the drag.
    needLayout = true;
    return ImageBlock::dragImageSize(dx, dy);
}

TableBlock::TableBlock(BlockHost &host, std::shared_ptr<PryxTableElement> element)
    : ZoltBlock(host), tableElement(std::move(element))
{
    blockWidth = 0;
    blockHeight = 10;
    initRows();
}

void TableBlock::initRows()
{
    if (!tableElement->rows)
        return;
    size_t widest = 0;
    for (const auto &row : *tableElement->rows)
        widest = std::max(widest, row.size());
    std::vector<std::vector<ZoltBlockPtr>> built;
    for (const auto &row : *tableElement->rows) {
        std::vector<ZoltBlockPtr> line;
        for (const auto &element : row) {
            // The cell shares the element with tableElement, so an edit in the cell changes the
            // table's data. An entry that is neither text nor image shows as a new text cell.
            if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element))
                line.push_back(std::make_shared<TextTableCell>(host, text));
            else if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element))
                line.push_back(std::make_shared<ImageTableCell>(host, image));
            else
                line.push_back(std::make_shared<TextTableCell>(host, PryxTextElement::make()));
        }
        built.push_back(std::move(line));
    }
    setCells(std::move(built));
}

void TableBlock::setCells(std::vector<std::vector<ZoltBlockPtr>> rows)
{
    // Takes over the rows, pads short ones to the longest, and ties each cell to this table before
    // calcLength hands out offsets. Code that puts a cell into the grid elsewhere has to set
    // tableBlock too, as resetEmptyCellToTextElement does.
    cells = std::move(rows);
    size_t widest = 0;
    for (const auto &row : cells)
        widest = std::max(widest, row.size());
    for (auto &row : cells) {
        // Padding cells live in the block only.
        while (row.size() < widest)
            row.push_back(std::make_shared<TextTableCell>(host, PryxTextElement::make()));
    }
    for (auto &row : cells) {
        for (auto &cell : row) {
            if (auto *base = TableBaseCell::of(cell.get()))
                base->tableBlock = this;
        }
    }
    calcLength();
    needLayout = true;
}

void TableBlock::calcLength()
{
    // Each cell is followed by one extra position that separates it from the next, and the last of
    // these is taken off at the end. Lengths 2, 1 and 0 give offsets 0, 3 and 5 and a total of 5.
    // With no cells the max keeps the length at 0 instead of -1.
    qint64 running = 0;
    for (auto &row : cells) {
        for (auto &cell : row) {
            if (auto *base = TableBaseCell::of(cell.get()))
                base->offset = running;
            running += cell->length() + 1;
        }
    }
    _length = std::max<qint64>(running - 1, 0);
}

void TableBlock::calcElementLength(const TextPosition &position)
{
    auto cell = getCellByOffset(position.offset);
    if (auto *text = TextTableCell::of(cell.get())) {
        // The element's own length is renewed first, because calcLength below adds up the cell
        // lengths to place the cells that follow.
        text->textElement->calcLength();
        text->needLayout = true;
        calcLength();
    }
}

void TableBlock::resetEmptyCellToTextElement()
{
    const qint64 cols = colCount();
    for (size_t r = 0; r < cells.size(); ++r) {
        for (qint64 c = 0; c < cols && c < qint64(cells[r].size()); ++c) {
            auto &cell = cells[r][size_t(c)];
            // A non-text cell that has become empty, such as a deleted image, turns into a text
            // cell so that the place can be typed in. Text cells are kept even when empty.
            if (cell->asText() || !cell->isEmpty())
                continue;
            auto element = PryxTextElement::make();
            auto fresh = std::make_shared<TextTableCell>(host, element);
            fresh->tableBlock = this;
            cell = fresh;
            // Padding cells have no counterpart in the element's rows, so the write back checks
            // both sizes. The caller has to run calcLength afterwards, since the new cell has not
            // been given its offset.
            if (tableElement->rows && r < tableElement->rows->size() && size_t(c) < (*tableElement->rows)[r].size())
                (*tableElement->rows)[r][size_t(c)] = element;
        }
    }
}

ZoltBlockPtr TableBlock::getCell(qint64 row, qint64 col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= qint64(cells[size_t(row)].size()))
        return nullptr;
    return cells[size_t(row)][size_t(col)];
}

std::optional<TableCellIndex> TableBlock::cellAt(qint64 offset) const
{
    if (isEmpty())
        return std::nullopt;
    // Binary searches over the first cells of the rows, then over the row.
    const auto cellOffset = [](const ZoltBlockPtr &cell) {
        const auto *base = TableBaseCell::of(cell.get());
        return base ? base->offset : 0;
    };
    // upper_bound finds the first row that starts after the offset, and the row before it holds
    // the position; the same is then done with the cells. With offsets 0, 3 and 5, offset 2 is the
    // end of a first cell of length 2 and offset 3 the start of the second. This needs ascending
    // offsets, as calcLength sets them.
    auto rowIt = std::upper_bound(cells.begin(), cells.end(), offset, [&](qint64 o, const auto &row) {
        return !row.empty() && o < cellOffset(row.front());
    });
    // The max keeps an offset below zero in the first row, and the clamp at the end puts an offset
    // past the table at the end of its last cell.
    const qint64 row = std::max<qint64>(0, qint64(rowIt - cells.begin()) - 1);
    const auto &line = cells[size_t(row)];
    if (line.empty())
        return std::nullopt;
    auto colIt = std::upper_bound(line.begin(), line.end(), offset,
                                  [&](qint64 o, const ZoltBlockPtr &cell) { return o < cellOffset(cell); });
    const qint64 col = std::max<qint64>(0, qint64(colIt - line.begin()) - 1);
    const auto &cell = line[size_t(col)];
    return TableCellIndex{row, col, std::clamp<qint64>(offset - cellOffset(cell), 0, cell->length())};
}

qint64 TableBlock::getRowIndex(qint64 offset) const
{
    const auto index = cellAt(offset);
    return index ? index->row : 0;
}

qint64 TableBlock::getColIndex(qint64 offset) const
{
    const auto index = cellAt(offset);
    return index ? index->col : 0;
}

ZoltBlockPtr TableBlock::getCellByOffset(qint64 offset) const
{
    const auto index = cellAt(offset);
    return index ? getCell(index->row, index->col) : nullptr;
}

double TableBlock::getRowTop(qint64 row) const
{
    // Reads the heights stored by layout, whereas getRowHeight measures the cells as they are now;
    // the two agree once layout has run.
    double top = topMargin;
    for (qint64 i = 0; i < row && i < qint64(rowHeights.size()); ++i)
        top += rowHeights[size_t(i)];
    return top;
}

double TableBlock::getRowHeight(qint64 row) const
{
    double height = minRowHeight;
    if (row < 0 || row >= rowCount())
        return height;
    for (const auto &cell : cells[size_t(row)])
        height = std::max(height, cell->height() + 2 * cellPadding);
    return height;
}

double TableBlock::getColLeft(qint64 col) const
{
    double left = 0;
    for (qint64 i = 0; i < col && i < qint64(colWidths.size()); ++i)
        left += colWidths[size_t(i)];
    return left;
}

double TableBlock::getCellRowTopOffset(qint64 row, qint64 col) const
{
    const double rowHeight = row >= 0 && row < qint64(rowHeights.size()) ? rowHeights[size_t(row)] : minRowHeight;
    const auto cell = getCell(row, col);
    const double h = cell ? cell->height() : 0;
    // Centres the cell vertically. The padding cancels out, so a 20 high cell in a 60 high row
    // starts at 20. Before the first layout the minimum row height is used.
    return (rowHeight - 2 * cellPadding - h) / 2 + cellPadding;
}

std::optional<QString> TableBlock::getColAlignment(qint64 col) const
{
    if (!tableElement->alignments)
        return std::nullopt;
    auto it = tableElement->alignments->find(col);
    if (it == tableElement->alignments->end())
        return std::nullopt;
    return it->second;
}

double TableBlock::tableRealWidth() const
{
    return std::accumulate(colWidths.begin(), colWidths.end(), 0.0);
}

double TableBlock::maxScrollExtent() const
{
    return std::max(tableRealWidth() - blockWidth, 0.0);
}

void TableBlock::setHorizontalOffset(double x)
{
    // Stored before jumpTo runs, so the block has the new offset even if no view is connected or
    // jumpTo throws.
    tableController.horizontalOffset = x;
    if (tableController.jumpTo) {
        try {
            tableController.jumpTo(x);
        } catch (...) {
        }
    }
}

void TableBlock::calcHorizontalScroll()
{
    // Brings the offset into the range from 0 to maxScrollExtent. With 900 of columns in a 600
    // wide block, 350 becomes 300; a table that fits goes back to 0.
    double x = horizontalOffset();
    if (x < 0)
        x = 0;
    if (x > tableRealWidth() - blockWidth)
        x = std::max(0.0, tableRealWidth() - blockWidth);
    if (x != horizontalOffset())
        setHorizontalOffset(x);
}

bool TableBlock::isShowLink(qint64 a, qint64 b) const
{
    const auto x = cellAt(a);
    const auto y = cellAt(b);
    // Both ends must lie in the same cell; a range over two cells is refused.
    if (!x || !y || x->row != y->row || x->col != y->col)
        return false;
    const auto cell = getCell(x->row, x->col);
    return cell && cell->asText();
}

qint64 TableBlock::getCursorTextOffset() const
{
    const auto &caret = host.cursorState().cursorPosition();
    // Without a caret this is 0, the same as a caret at the start of the table, so a caller that
    // cares has to check the focus first, as ImageTableCell::isFocusBlock does.
    return caret && caret->textPosition ? caret->textPosition->offset : 0;
}

bool TableBlock::isOnScrollBar(const QPointF &point) const
{
    return maxScrollExtent() != 0 && point.y() > blockHeight - scrollBarStrip && point.y() < blockHeight;
}

void TableBlock::visitSelectCellWithRange(qint64 a, qint64 b, const CellVisitor &visitor,
                                          const CellRangeInit &init) const
{
    try {
        const auto x = cellAt(a);
        const auto y = cellAt(b);
        if (!x || !y)
            return;
        // The range picks a rectangle whose opposite corners are its two ends, in either order:
        // from row 0, column 2 to row 2, column 0 it visits nine cells. Visitors that want text
        // positions still have to drop cells outside the range, and have to expect a null cell.
        const qint64 minRow = std::min(x->row, y->row), maxRow = std::max(x->row, y->row);
        const qint64 minCol = std::min(x->col, y->col), maxCol = std::max(x->col, y->col);
        // init runs once before the first visit, so a visitor can size its result, as copyElement
        // does.
        if (init)
            init(minRow, minCol, maxRow, maxCol);
        for (qint64 r = minRow; r <= maxRow; ++r) {
            for (qint64 c = minCol; c <= maxCol; ++c)
                visitor(r, c);
        }
    } catch (const std::exception &e) {
        qDebug() << "table: cell visit stopped:" << e.what();
    }
}

QPointF TableBlock::cellOrigin(qint64 row, qint64 col) const
{
    // In block coordinates, with the scroll already taken off; cellContentOrigin adds the block's
    // top.
    return QPointF(getColLeft(col) + cellPadding - horizontalOffset(), getRowTop(row) + getCellRowTopOffset(row, col));
}

TableBlock::LaidOutFor TableBlock::laidOutFor(const QSizeF &size) const
{
    // Holds the inputs that can change the layout without a cell being marked. hoverPosition is
    // among them because layout passes it on to a cell.
    LaidOutFor out;
    out.width = size.width();
    out.pixelRatio = host.devicePixelRatio();
    out.textColor = theme().textColor;
    out.caret = hoverPosition;
    for (const auto &row : cells)
        out.cells += row.size();
    return out;
}

bool TableBlock::isLaidOutFor(const QSizeF &size) const
{
    // A yes here makes layout return early, so anything new that affects cell sizes must either be
    // compared here or set needLayout.
    if (needLayout || !_laidOutFor)
        return false;
    const LaidOutFor now = laidOutFor(size);
    const LaidOutFor &then = *_laidOutFor;
    const auto sameCaret = [](const std::optional<TextPosition> &a, const std::optional<TextPosition> &b) {
        return a.has_value() == b.has_value() && (!a || (a->offset == b->offset && a->affinity == b->affinity));
    };
    if (now.width != then.width || now.pixelRatio != then.pixelRatio || now.textColor != then.textColor
        || now.cells != then.cells || !sameCaret(now.caret, then.caret))
        return false;
    // An edit, a resize or a new alignment marks the cells it reached.
    for (const auto &row : cells)
        for (const auto &cell : row)
            if (cell->needLayout)
                return false;
    return true;
}

void TableBlock::layout(const QSizeF &size)
{
    if (isEmpty())
        return;
    if (isLaidOutFor(size))
        return;
    needLayout = false;
    const auto &caret = hoverPosition;
    for (auto &row : cells) {
        for (auto &cell : row) {
            // The position handed to a cell last time is taken back before the new one is set, so
            // no two cells hold one. Both are marked, since what they show changes.
            if (cell->hoverPosition) {
                cell->hoverPosition.reset();
                cell->needLayout = true;
            }
        }
    }
    if (caret) {
        if (auto index = cellAt(caret->offset)) {
            auto cell = getCell(index->row, index->col);
            // The cell counts from its own start, so it gets the local offset with the same
            // affinity.
            cell->hoverPosition = TextPosition{index->localOffset, caret->affinity};
            cell->needLayout = true;
        }
    }
    blockWidth = size.width();
    const qint64 cols = colCount();
    // Text cells follow their column's alignment.
    for (auto &row : cells) {
        for (qint64 c = 0; c < qint64(row.size()); ++c) {
            const auto alignment = getColAlignment(c);
            if (auto *text = TextTableCell::of(row[size_t(c)].get())) {
                // Alignment is settled before the cells are measured and laid out below. A changed
                // one marks the text cell; an unchanged one does not force its text to be laid out
                // again.
                text->columnAlignment = alignment;
                if (text->textElement->alignment != alignment) {
                    text->textElement->alignment = alignment;
                    text->needLayout = true;
                }
            } else if (auto *image = ImageTableCell::of(row[size_t(c)].get())) {
                // An image in a cell sits by its column's alignment, never indented.
                image->imageElement->alignment = alignment;
                image->imageElement->indent.reset();
            }
        }
    }
    for (auto &row : cells) {
        for (auto &cell : row) {
            if (auto *base = TableBaseCell::of(cell.get()))
                base->calcOriginSize();
        }
    }
    // Each column takes its widest cell plus padding, held between minColWidth and maxColWidth. A
    // cell missing from a row counts as zero wide and so asks for the minimum.
    colWidths.assign(size_t(cols), minColWidth);
    for (size_t r = 0; r < cells.size(); ++r) {
        for (qint64 c = 0; c < cols; ++c) {
            double origin = 0;
            if (c < qint64(cells[r].size())) {
                const auto *base = TableBaseCell::of(cells[r][size_t(c)].get());
                origin = base ? base->originWidth.value_or(0) : 0;
            } else {
                qDebug() << "table: row" << r << "has no cell" << c;
            }
            const double w = std::clamp(origin + 2 * cellPadding, minColWidth, maxColWidth);
            colWidths[size_t(c)] = r == 0 ? w : std::max(colWidths[size_t(c)], w);
        }
    }
    // Spare width is split evenly, which can take a column past maxColWidth: three columns of 150
    // in a content width of 600 grow by 50 each. If the columns are already wider than the
    // content, nothing shrinks and the table scrolls.
    const double spare = (contentWidth() - tableRealWidth()) / double(cols);
    if (spare > 0) {
        for (auto &w : colWidths)
            w += spare;
    }
    for (auto &row : cells) {
        for (qint64 c = 0; c < qint64(row.size()) && c < cols; ++c) {
            try {
                // Cells need the final column widths, so they are laid out only now. One that
                // throws a standard exception is logged and the others still get their layout.
                row[size_t(c)]->layout(QSizeF(colWidths[size_t(c)] - 2 * cellPadding, 0));
            } catch (const std::exception &e) {
                qDebug() << "table: cell layout failed:" << e.what();
            }
        }
    }
    // getRowHeight reads the heights that the cells have just been given, so this has to follow
    // their layout.
    rowHeights.clear();
    for (qint64 r = 0; r < rowCount(); ++r)
        rowHeights.push_back(getRowHeight(r));
    blockHeight = std::accumulate(rowHeights.begin(), rowHeights.end(), 0.0) + topMargin + bottomMargin;
    // The old scroll position may lie beyond the new width, so it is bounded once the columns and
    // blockWidth are final.
    calcHorizontalScroll();
    _laidOutFor = laidOutFor(size);
}

void TableBlock::paint(QPainter &painter, const QPointF &origin) const
{
    if (isEmpty() || rowHeights.empty())
        return;
    painter.save();
    // Cells scrolled past the left or right edge would otherwise paint outside the block.
    painter.setClipRect(QRectF(origin, QSizeF(blockWidth, blockHeight)), Qt::IntersectClip);
    const double x0 = -horizontalOffset();
    // A picture of the note holds every cell; the editor skips those far off screen.
    const bool whole = host.paintsForExport();
    double a = topMargin;
    for (qint64 r = 0; r < rowCount(); ++r) {
        double x = x0;
        const double rh = rowHeights[size_t(r)];
        for (qint64 c = 0; c < qint64(cells[size_t(r)].size()) && c < qint64(colWidths.size()); ++c) {
            const double cw = colWidths[size_t(c)];
            // x already carries the horizontal scroll, and top minus the host's scroll offset
            // turns the row into viewport coordinates for the visibility test.
            if (whole || isCellVision(QPointF(x, top - host.scrollOffset() + a), QSizeF(cw, rh))) {
                if (r % 2 == 0)
                    painter.fillRect(QRectF(origin + QPointF(x, a), QSizeF(cw, rh)), stripeColor());
                const auto &cell = cells[size_t(r)][size_t(c)];
                const QPointF at = origin + QPointF(x + cellPadding, a + getCellRowTopOffset(r, c));
                painter.save();
                // The clip is at least 34 by 14, so a cell with hardly any size still has room to
                // paint in.
                painter.setClipRect(QRectF(at, QSizeF(std::max(cell->width(), minCellViewWidth),
                                                      std::max(cell->height(), minCellViewHeight))),
                                    Qt::IntersectClip);
                cell->paint(painter, at);
                painter.restore();
            }
            x += cw;
        }
        a += rh;
    }
    // Lines are painted after the cells and so lie over the stripes. Horizontal lines span the
    // visible width and stay put, while the column lines move with the scroll.
    const QColor line(gridLineColor);
    const double gridHeight = blockHeight - bottomMargin - topMargin;
    for (qint64 r = 0; r < rowCount(); ++r)
        painter.fillRect(QRectF(origin + QPointF(0, getRowTop(r) - 1), QSizeF(blockWidth, 1)), line);
    painter.fillRect(QRectF(origin + QPointF(0, topMargin + gridHeight - 1), QSizeF(blockWidth, 1)), line);
    for (qint64 c = 0; c < qint64(colWidths.size()); ++c)
        painter.fillRect(QRectF(origin + QPointF(getColLeft(c) - horizontalOffset(), topMargin), QSizeF(1, gridHeight)),
                         line);
    painter.fillRect(
        QRectF(origin + QPointF(tableRealWidth() - horizontalOffset() - 1, topMargin), QSizeF(1, gridHeight)), line);
    // The scroll bar sits in the bottom strip, only while the table scrolls,
    // and never in a picture of the note.
    if (maxScrollExtent() > 0 && !whole) {
        const double track = blockWidth;
        // The thumb takes the visible share of the width, but at least 24. A 600 wide block with
        // 900 of columns has a thumb of 400, and at offset 150 of 300 it starts at 200 * 150 / 300
        // = 100. The enclosing check keeps both divisors above zero.
        const double thumb = std::max(24.0, track * blockWidth / tableRealWidth());
        const double left = (track - thumb) * horizontalOffset() / maxScrollExtent();
        QColor bar = theme().textColor;
        bar.setAlphaF(0.35f);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(bar);
        painter.drawRoundedRect(QRectF(origin + QPointF(left, blockHeight - scrollBarStrip + 4), QSizeF(thumb, 6)), 3,
                                3);
    }
    painter.restore();
}

bool TableBlock::isCellVision(const QPointF &screenOffset, const QSizeF &size) const
{
    // Cells outside twice the viewport, centred on it, are not painted at all.
    const QSizeF viewport = host.viewportSize();
    // With a viewport 1000 wide, a cell counts if some of it lies between -500 and 1500. A
    // viewport without a size falls back to the block's own.
    const double w = viewport.width() > 0 ? viewport.width() : blockWidth;
    const double h = viewport.height() > 0 ? viewport.height() : blockHeight;
    const QRectF screen(screenOffset, size);
    return screen.right() > -w / 2 && screen.left() < 1.5 * w && screen.bottom() > -h / 2 && screen.top() < 1.5 * h;
}

QPointF TableBlock::cellContentOrigin(qint64 row, qint64 col) const
{
    return QPointF(0, top) + cellOrigin(row, col);
}

void TableBlock::paintFloat(QPainter &painter) const
{
    for (qint64 r = 0; r < rowCount(); ++r) {
        for (qint64 c = 0; c < qint64(cells[size_t(r)].size()); ++c) {
            const auto *image = ImageTableCell::of(cells[size_t(r)][size_t(c)].get());
            // An image cell passes isFocusBlock only when the caret is in it, so at most one cell
            // paints here.
            if (!image || !image->isFocusBlock())
                continue;
            // The cell's toolbar is laid out as for a block at top 0.
            painter.save();
            painter.translate(cellContentOrigin(r, c));
            image->paintFloat(painter);
            painter.restore();
        }
    }
}

QRectF TableBlock::getCursorRect(const TextPosition &position) const
{
    const auto index = cellAt(position.offset);
    if (!index)
        return {};
    const auto cell = getCell(index->row, index->col);
    // The cell answers in its own coordinates, and cellOrigin moves the rectangle into the
    // block's.
    return cell->getCursorRect(TextPosition{index->localOffset, position.affinity})
        .translated(cellOrigin(index->row, index->col));
}

std::optional<TextPosition> TableBlock::getPositionForOffset(const QPointF &point) const
{
    if (isEmpty())
        return TextPosition{0};
    // The point is moved into the unscrolled grid, whose first row starts at 0. Points above or
    // left of the grid fall in the first row or column and points beyond it in the last, so a
    // click outside the cells still finds one.
    const QPointF p = point + QPointF(horizontalOffset(), -topMargin);
    qint64 row = rowCount() - 1;
    double rowTop = 0;
    for (qint64 r = 0; r < rowCount(); ++r) {
        if (rowTop + getRowHeight(r) > p.y()) {
            row = r;
            break;
        }
        rowTop += getRowHeight(r);
    }
    // If no row matched, the loop has added the last row's height too, so rowTop is set anew. With
    // rows 40 and 60 high, a y of 130 leaves 100 and must get back to 40.
    if (row == rowCount() - 1)
        rowTop = getRowTop(row) - topMargin;
    qint64 col = qint64(colWidths.size()) - 1;
    double colLeft = 0;
    for (qint64 c = 0; c < qint64(colWidths.size()); ++c) {
        if (colLeft + colWidths[size_t(c)] > p.x()) {
            col = c;
            break;
        }
        colLeft += colWidths[size_t(c)];
    }
    col = std::clamp<qint64>(col, 0, qint64(cells[size_t(row)].size()) - 1);
    colLeft = getColLeft(col);
    const auto cell = getCell(row, col);
    const QPointF local = p - QPointF(colLeft, rowTop) - QPointF(cellPadding, getCellRowTopOffset(row, col));
    const auto inCell = cell->getPositionForOffset(local);
    if (!inCell)
        return std::nullopt;
    const auto *base = TableBaseCell::of(cell.get());
    return TextPosition{inCell->offset + (base ? base->offset : 0), inCell->affinity};
}

std::vector<SelectionBox> TableBlock::getBoxesForSelection(qint64 base, qint64 extent) const
{
    std::vector<SelectionBox> boxes;
    if (isEmpty())
        return boxes;
    const qint64 start = std::min(base, extent), end = std::max(base, extent);
    visitSelectCellWithRange(start, end, [&](qint64 r, qint64 c) {
        const auto cell = getCell(r, c);
        if (!cell)
            return;
        const qint64 o = TableBaseCell::of(cell.get())->offset, n = cell->length();
        // The visited rectangle also holds cells that come before start or after end in text
        // order; they are dropped here. With a cell of length 2 at 0 and one of length 1 at 3, the
        // range 1 to 4 gives 1 to 2 in the first and 0 to 1 in the second.
        if (o + n < start || o >= end)
            return;
        const qint64 s = std::max(start - o, qint64(0)), e = std::min(n, end - o);
        for (auto box : cell->getBoxesForSelection(s, e)) {
            box.rect.translate(cellOrigin(r, c));
            box.direction = TextDirection::ltr;
            boxes.push_back(box);
        }
    });
    return boxes;
}

std::optional<TextRange> TableBlock::getWordBoundary(const TextPosition &position) const
{
    const auto index = cellAt(position.offset);
    if (!index)
        return std::nullopt;
    const auto cell = getCell(index->row, index->col);
    const auto range = cell->getWordBoundary(TextPosition{index->localOffset, position.affinity});
    if (!range)
        return std::nullopt;
    const qint64 o = TableBaseCell::of(cell.get())->offset;
    return TextRange{range->start + o, range->end + o};
}

std::optional<TextRange> TableBlock::getLineBoundary(const TextPosition &position) const
{
    const auto index = cellAt(position.offset);
    if (!index)
        return std::nullopt;
    const auto cell = getCell(index->row, index->col);
    const auto range = cell->getLineBoundary(TextPosition{index->localOffset, position.affinity});
    if (!range)
        return std::nullopt;
    const qint64 o = TableBaseCell::of(cell.get())->offset;
    return TextRange{range->start + o, range->end + o};
}

PryxElementPtr TableBlock::copyElement(const TextPosition &startPosition, const TextPosition &endPosition) const
{
    const qint64 start = startPosition.offset, end = endPosition.offset;
    const auto a = cellAt(start), b = cellAt(end);
    // A range inside one cell is copied as that cell's content and not as a table. start must not
    // lie after end; unlike in deleteRange, the two are not swapped.
    if (a && b && a->row == b->row && a->col == b->col)
        return getCell(a->row, a->col)->copyElement(TextPosition{a->localOffset}, TextPosition{b->localOffset});
    auto copy = std::make_shared<PryxTableElement>();
    std::vector<TableRow> rows;
    qint64 firstRow = 0;
    visitSelectCellWithRange(
        start, end,
        [&](qint64 r, qint64 c) {
        const auto cell = getCell(r, c);
        if (!cell)
            return;
        const qint64 o = TableBaseCell::of(cell.get())->offset, n = cell->length();
        // Equal bounds are let through, so an empty cell inside the range still adds an entry and
        // keeps its place in the copied row.
        if (std::max(start, o) > std::min(o + n, end))
            return;
        rows[size_t(r - firstRow)].push_back(
            cell->copyElement(TextPosition{std::max(start, o) - o}, TextPosition{std::min(o + n, end) - o}));
        },
        [&](qint64 minRow, qint64, qint64 maxRow, qint64) {
        // The rows have to exist before the first visit, which indexes them from the top row of
        // the range.
        firstRow = minRow;
        rows.assign(size_t(maxRow - minRow + 1), TableRow());
    });
    copy->rows = std::move(rows);
    return copy;
}

void TableBlock::visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor)
{
    for (auto &row : cells) {
        for (auto &cell : row) {
            const qint64 o = TableBaseCell::of(cell.get())->offset;
            // The part of the range inside the cell, in local offsets. A negative end means the
            // cell starts after the range; an empty part, such as that of an empty cell, is not
            // visited either.
            const qint64 e = std::min(cell->length(), end.offset - o);
            if (e < 0)
                continue;
            const qint64 s = std::max(start.offset - o, qint64(0));
            if (s < e)
                cell->visitElement(TextPosition{s}, TextPosition{e}, visitor);
        }
    }
}

void TableBlock::inputText(const QString &text)
{
    const auto &caret = host.cursorState().cursorPosition();
    if (isEmpty() || !caret || !caret->textPosition)
        return;
    const auto index = cellAt(caret->textPosition->offset);
    if (!index)
        return;
    auto *cell = TextTableCell::of(getCell(index->row, index->col).get());
    if (!cell)
        return;
    TextElementInit init;
    init.text = text;
    init.underline = true;
    cell->textElement->insertElement(index->localOffset, PryxTextElement(init));
    cell->needLayout = true;
    // The order matters: the new length shifts the cells after this one, and getCursorRect below
    // needs the finished layout. This cell's own offset stays the same, since only cells before it
    // count towards it.
    calcLength();
    needLayout = true;
    host.relayoutBlock(*this);
    CursorPosition moved = *caret;
    // Typing 4 characters at local offset 2 in a cell at 3 puts the caret at 2 + 4 + 3 = 9.
    moved.textPosition = TextPosition{index->localOffset + text.size() + cell->offset, caret->textPosition->affinity};
    moved.rect = getCursorRect(*moved.textPosition);
    host.updateCursor(moved);
}

void TableBlock::deleteRange(const TextPosition &startPosition, const TextPosition &endPosition)
{
    if (isEmpty())
        return;
    // Content goes and the grid stays: cells are emptied, not removed. Offsets are not recomputed
    // during the walk, because later cells are still compared with start and end in the old
    // positions.
    const qint64 start = std::min(startPosition.offset, endPosition.offset);
    const qint64 end = std::max(startPosition.offset, endPosition.offset);
    visitSelectCellWithRange(start, end, [&](qint64 r, qint64 c) {
        const auto cell = getCell(r, c);
        if (!cell)
            return;
        const qint64 o = TableBaseCell::of(cell.get())->offset, n = cell->length();
        if (o + n < start || o >= end)
            return;
        cell->deleteRange(TextPosition{std::max(start - o, qint64(0))}, TextPosition{std::min(n, end - o)});
    });
    // Cells are replaced before the lengths are added up, so the new ones get their offsets too.
    resetEmptyCellToTextElement();
    calcLength();
    needLayout = true;
}

std::optional<BlockLink> TableBlock::getLink(const TextPosition &position)
{
    const auto index = cellAt(position.offset);
    if (!index)
        return std::nullopt;
    const auto cell = getCell(index->row, index->col);
    if (!TextTableCell::of(cell.get()))
        return std::nullopt;
    auto link = cell->getLink(TextPosition{index->localOffset, position.affinity});
    if (!link)
        return std::nullopt;
    // The link is reported as this block's own and in table positions, so the caller need not know
    // about cells.
    return BlockLink{this, link->run, link->offset + TableBaseCell::of(cell.get())->offset};
}

namespace {
std::optional<qint64> lineStartIn(const ZoltBlock &block, qint64 position)
{
    const auto range = block.getLineBoundary(TextPosition{position});
    if (!range)
        return std::nullopt;
    // A block can report a negative line start; it counts as 0 here.
    return range->start < 0 ? 0 : range->start;
}
} // namespace

bool TableBlock::toUp()
{
    BlockHost *c = &host;
    const auto &caret = host.cursorState().cursorPosition();
    if (!caret || !caret->textPosition)
        return true;
    const auto at = cellAt(caret->textPosition->offset);
    if (!at)
        return true;
    const auto cell = getCell(at->row, at->col);
    const auto line = cell->getLineBoundary(TextPosition{at->localOffset});
    if (!line)
        return true;
    // Keeps the remembered x for repeated vertical moves.
    const auto moveTo = [c](double y) { c->moveCaretToViewPoint(QPointF(c->caretGoalX(), y)); };
    // Line positions from the cell are local; adding this turns them into the table offsets that
    // getCursorRect expects.
    const qint64 own = TableBaseCell::of(cell.get())->offset;
    std::optional<QRectF> rect;
    // Position start - 1 belongs to the line above: from a line that starts at 12, the line
    // holding 11 is looked up.
    if (line->start != 0 && line->start != -1) {
        if (const auto s = lineStartIn(*cell, line->start - 1))
            rect = getCursorRect(TextPosition{own + *s});
    } else if (at->row == 0) {
        // The previous block's caret rectangle and top are read next, so it has to be laid out
        // first.
        c->layoutPreviousBlock(*this);
        if (const auto previous = previousBlock()) {
            const auto s = lineStartIn(*previous, previous->length());
            if (s) {
                const QRectF r = previous->getCursorRect(TextPosition{*s});
                if (!r.isNull())
                    moveTo(r.center().y() + previous->top - c->scrollOffset());
            }
        }
        c->scrollToCursorPosition();
        return true;
    } else {
        const auto above = getCell(at->row - 1, at->col);
        if (above) {
            if (const auto s = lineStartIn(*above, above->length()))
                rect = getCursorRect(TextPosition{TableBaseCell::of(above.get())->offset + *s});
        }
    }
    if (!rect || rect->isNull()) {
        c->scrollToCursorPosition();
        return true;
    }
    // Adding top goes from the block to the document, and taking off the scroll offset goes on to
    // the viewport.
    moveTo(rect->center().y() + top - c->scrollOffset());
    return true;
}

bool TableBlock::toDown()
{
    BlockHost *c = &host;
    const auto &caret = host.cursorState().cursorPosition();
    if (!caret || !caret->textPosition)
        return true;
    const auto at = cellAt(caret->textPosition->offset);
    if (!at)
        return true;
    const auto cell = getCell(at->row, at->col);
    const auto line = cell->getLineBoundary(TextPosition{at->localOffset});
    if (!line)
        return true;
    const bool lastRow = at->row == rowCount() - 1;
    QRectF rect;
    // rect is relative to the block it came from, so the reference switches to next->top when the
    // caret leaves the table.
    double referenceTop = top;
    if (line->end == cell->length() || line->end == -1 || lastRow) {
        if (lastRow) {
            c->layoutNextBlock(*this);
            const auto next = nextBlock();
            // The table ends the document: the controller opens a paragraph below.
            if (!next)
                return false;
            const auto s = lineStartIn(*next, 0);
            if (!s)
                return true;
            rect = next->getCursorRect(TextPosition{*s});
            referenceTop = next->top;
        } else {
            const auto below = getCell(at->row + 1, at->col);
            const auto s = below ? lineStartIn(*below, 0) : std::nullopt;
            if (!s)
                return true;
            rect = getCursorRect(TextPosition{TableBaseCell::of(below.get())->offset + *s});
        }
    } else {
        // Position end + 1 falls in the line below within the same cell.
        const auto s = lineStartIn(*cell, line->end + 1);
        if (!s)
            return true;
        rect = getCursorRect(TextPosition{TableBaseCell::of(cell.get())->offset + *s});
    }
    if (rect.isNull())
        return true;
    c->moveCaretToViewPoint(QPointF(c->caretGoalX(), rect.center().y() + referenceTop - c->scrollOffset()));
    return true;
}

void TableBlock::scrollHorizontal(double dx)
{
    tableController.horizontalOffset += dx;
    // calcHorizontalScroll tells the view only when it had to correct the offset, so the call
    // after it covers an offset that was already in range.
    calcHorizontalScroll();
    setHorizontalOffset(horizontalOffset());
    host.relayoutBlock(*this);
    host.requestRepaint();
}

void TableBlock::scrollToShowCellPosition(qint64 offset)
{
    const auto index = cellAt(offset);
    if (!index || index->col >= qint64(colWidths.size()))
        return;
    const double w = colWidths[size_t(index->col)];
    const double x = getColLeft(index->col) - horizontalOffset();
    // A column as wide as the block cannot be shown with its padding, so the scroll is left alone.
    if (w >= blockWidth)
        return;
    // A 200 wide column at x 500 in a 600 wide block ends at 700 and is scrolled by 100 plus the
    // padding. The first column can ask for an offset below 0, which scrollHorizontal bounds.
    if (x - cellPadding < 0)
        scrollHorizontal(x - cellPadding);
    else if (w + x > blockWidth - cellPadding)
        scrollHorizontal(w + x - (blockWidth - cellPadding));
}

bool isShownBlock(const BlockManager &manager, const ZoltBlock *block)
{
    // block is compared and never dereferenced, so the question can also be asked of a pointer
    // whose block may be gone. Cells are searched one level deep, in the tables among the
    // manager's blocks.
    for (const auto &b : manager.blocks) {
        if (b.get() == block)
            return true;
        if (const auto *table = TableBlock::of(b.get()))
            for (const auto &row : table->cells)
                for (const auto &cell : row)
                    if (cell.get() == block)
                        return true;
    }
    return false;
}

} // namespace editor
