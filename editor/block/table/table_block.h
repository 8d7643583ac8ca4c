#pragma once

#include <QColor>

#include "editor/block/element/pryx_table_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/text/text_block.h"

#include <functional>
#include <optional>
#include <vector>

namespace editor {

class TableBlock;

// Horizontal scroll state of one table; it outlives the table's view.
struct TableController
{
    double horizontalOffset = 0;
    // Moves the attached view, when there is one.
    std::function<void(double)> jumpTo;
};

// What a block needs to be a table cell: its table, its natural width and
// the table offset of its first position.
class TableBaseCell
{
public:
    virtual ~TableBaseCell() = default;
    TableBlock *tableBlock = nullptr;
    std::optional<double> originWidth;
    qint64 offset = 0;
    virtual void calcOriginSize() = 0;
    // The cell a block is, if any; null for no block.
    static TableBaseCell *of(ZoltBlock *block) { return block ? block->asTableCell() : nullptr; }
    static const TableBaseCell *of(const ZoltBlock *block) { return block ? block->asTableCell() : nullptr; }
};

class TextTableCell final : public TextBlock, public TableBaseCell
{
public:
    TextTableCell(BlockHost &host, PryxTextElementPtr element);
    // The text cell a block is, if any; null for no block.
    static TextTableCell *of(ZoltBlock *block);
    static const TextTableCell *of(const ZoltBlock *block);
    TableBaseCell *asTableCell() override { return this; }
    const TableBaseCell *asTableCell() const override { return this; }
    // The alignment of its column when it was last laid out.
    std::optional<QString> columnAlignment;
    void calcOriginSize() override;
};

class ImageTableCell final : public ImageBlock, public TableBaseCell
{
public:
    static constexpr double maxImageWidth = 392;
    ImageTableCell(BlockHost &host, std::shared_ptr<PryxImageElement> element);
    // The image cell a block is, if any; null for no block.
    static ImageTableCell *of(ZoltBlock *block);
    static const ImageTableCell *of(const ZoltBlock *block);
    TableBaseCell *asTableCell() override { return this; }
    const TableBaseCell *asTableCell() const override { return this; }
    void calcOriginSize() override;
    void layout(const QSizeF &size) override;
    bool isFocusBlock() const override;
    double toolbarShiftX() const override;
    // The caret stands at the image's display box aligned in the cell,
    // without the frame a free image block draws around it.
    QRectF getCursorRect(const TextPosition &position) const override;
    // Cells are never marked themselves: the table's selection covers them.
    bool isSelected() const override;
    // The table lays the cell out again at its new size.
    bool dragImageSize(double dx, double dy) override;
};

struct TableCellIndex
{
    qint64 row = 0;
    qint64 col = 0;
    qint64 localOffset = 0;
};

// A grid of cell blocks sharing one run of offsets: each cell counts its
// length plus one separator, row by row. Wider than the editor it scrolls
// horizontally.
class TableBlock final : public ZoltBlock
{
public:
    static constexpr double topMargin = 12;
    static constexpr double bottomMargin = 20;
    static constexpr double cellPadding = 8;
    static constexpr double minColWidth = 50;
    static constexpr double maxColWidth = 600;
    static constexpr double minRowHeight = 30;
    static constexpr double scrollBarStrip = 14;
    static constexpr double toolbarHeight = 24;

    TableBlock(BlockHost &host, std::shared_ptr<PryxTableElement> element);
    // The table a block is, if any; null for no block.
    static TableBlock *of(ZoltBlock *block) { return block ? block->asTable() : nullptr; }
    static const TableBlock *of(const ZoltBlock *block) { return block ? block->asTable() : nullptr; }
    TableBlock *asTable() override { return this; }
    const TableBlock *asTable() const override { return this; }

    std::shared_ptr<PryxTableElement> tableElement;
    std::vector<std::vector<ZoltBlockPtr>> cells;
    std::vector<double> colWidths;
    std::vector<double> rowHeights;
    TableController tableController;

    // Takes new cells (every cell's table set to this one) and recounts.
    void setCells(std::vector<std::vector<ZoltBlockPtr>> rows);
    void calcLength();
    void calcElementLength(const TextPosition &position);
    void resetEmptyCellToTextElement();

    qint64 rowCount() const { return qint64(cells.size()); }
    qint64 colCount() const { return cells.empty() ? 0 : qint64(cells.front().size()); }
    ZoltBlockPtr getCell(qint64 row, qint64 col) const;
    std::optional<TableCellIndex> cellAt(qint64 offset) const;
    qint64 getRowIndex(qint64 offset) const;
    qint64 getColIndex(qint64 offset) const;
    ZoltBlockPtr getCellByOffset(qint64 offset) const;
    double getRowTop(qint64 row) const;
    double getRowHeight(qint64 row) const;
    double getColLeft(qint64 col) const;
    double getCellRowTopOffset(qint64 row, qint64 col) const;
    std::optional<QString> getColAlignment(qint64 col) const;
    double contentWidth() const { return blockWidth; }
    double tableRealWidth() const;
    double horizontalOffset() const { return tableController.horizontalOffset; }
    void setHorizontalOffset(double x);
    double maxScrollExtent() const;
    bool isShowLink(qint64 a, qint64 b) const;
    qint64 getCursorTextOffset() const;
    // Whether a point in block coordinates lies on the scroll-bar strip of a
    // table that can scroll; the editor leaves such presses to the table.
    bool isOnScrollBar(const QPointF &point) const;
    // Whether a cell's box on screen overlaps the band the table paints.
    bool isCellVision(const QPointF &screenOffset, const QSizeF &size) const;
    using CellVisitor = std::function<void(qint64 row, qint64 col)>;
    using CellRangeInit = std::function<void(qint64 minRow, qint64 minCol, qint64 maxRow, qint64 maxCol)>;
    void visitSelectCellWithRange(qint64 a, qint64 b, const CellVisitor &visitor, const CellRangeInit &init = {}) const;

    void layout(const QSizeF &size) override;
    void paint(QPainter &painter, const QPointF &origin) const override;
    // The image toolbar of the image cell that holds the caret.
    void paintFloat(QPainter &painter) const override;
    // Where a cell's own coordinates start in content coordinates.
    QPointF cellContentOrigin(qint64 row, qint64 col) const;
    QRectF getCursorRect(const TextPosition &position) const override;
    std::optional<TextPosition> getPositionForOffset(const QPointF &point) const override;
    std::vector<SelectionBox> getBoxesForSelection(qint64 base, qint64 extent) const override;
    std::optional<TextRange> getWordBoundary(const TextPosition &position) const override;
    std::optional<TextRange> getLineBoundary(const TextPosition &position) const override;
    PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const override;
    void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) override;
    PryxElementPtr element() const override { return tableElement; }
    qint64 length() const override { return _length; }
    bool isEmpty() const override { return cells.empty() || cells.front().empty(); }
    void inputText(const QString &text) override;
    void deleteRange(const TextPosition &start, const TextPosition &end) override;
    std::optional<BlockLink> getLink(const TextPosition &position) override;
    // Up and Down move between the lines of a cell, the rows of the table
    // and the blocks around it; the table always handles them.
    bool toUp() override;
    bool toDown() override;

    void scrollHorizontal(double dx);
    // Keeps the caret's column 8 px inside the visible width.
    void scrollToShowCellPosition(qint64 offset);

private:
    void initRows();
    void calcHorizontalScroll();
    QPointF cellOrigin(qint64 row, qint64 col) const;
    // What the last layout was made for: a frame that asks the same of a
    // table whose cells did not change lays out nothing (a pasted table has
    // thousands of cells, walked every frame before).
    struct LaidOutFor
    {
        double width = -1;
        double pixelRatio = 0;
        QColor textColor;
        std::optional<TextPosition> caret;
        size_t cells = 0;
    };
    LaidOutFor laidOutFor(const QSizeF &size) const;
    bool isLaidOutFor(const QSizeF &size) const;
    std::optional<LaidOutFor> _laidOutFor;
    qint64 _length = 0;
};

// Whether the block, or a table cell, is still one the editor shows: a
// dialog that outlives a rebuild must not write into a dropped block.
bool isShownBlock(const BlockManager &manager, const ZoltBlock *block);

} // namespace editor
