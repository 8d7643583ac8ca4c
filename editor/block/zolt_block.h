#pragma once

#include "editor/block/block_text_mark.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/utils/rich_text_layout.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace editor {

class BlockManager;
class CodeBlock;
class CursorState;
class ImageBlock;
class TableBaseCell;
class TableBlock;
class TextBlock;
class ZoltAssetsFileManager;
class ZoltBlock;
struct CursorPosition;
struct EditTheme;

using ZoltBlockPtr = std::shared_ptr<ZoltBlock>;

// What a block needs of the editor that owns it: the manager, the theme,
// the caret, the viewport and the hooks a block calls after it changed.
class BlockHost
{
public:
    virtual ~BlockHost() = default;
    // Expires as the host goes. A block may be kept past its host (a caret
    // kept for a closed dialog holds its block), so work a block started
    // checks this as well as the block's own lifetime.
    std::weak_ptr<int> hostLifetime() const { return _hostLifetime; }
    virtual BlockManager &blockManager() = 0;
    virtual const EditTheme &editTheme() const = 0;
    virtual CursorState &cursorState() = 0;
    virtual QMarginsF padding() const { return {}; }
    virtual double scrollOffset() const { return 0; }
    virtual QSizeF viewportSize() const { return {}; }
    virtual double devicePixelRatio() const { return 1; }
    virtual ZoltAssetsFileManager *assetsFileManager() { return nullptr; }
    // Re-lays out one block after its content changed.
    virtual void relayoutBlock(ZoltBlock &) {}
    virtual void requestRepaint() {}
    // Moves the caret without echoing it to the input method.
    virtual void updateCursor(const CursorPosition &) {}
    // Focuses the editor once the next frame is laid out.
    virtual void focusAfterFrame() {}
    virtual void onUpdateImageSize(ZoltBlock &, double /*width*/, double /*height*/) {}
    // Edits that go through the document rather than the block.
    virtual void updateCodeLanguage(ZoltBlock &, const QString & /*language*/) {}
    virtual void deleteCode() {}
    virtual void changeBlockChecked(ZoltBlock &, bool /*checked*/) {}
    // A tap on a formula run: its dialog, then the new text.
    virtual void editFormula(ZoltBlock &, qint64 /*offset*/, const QString & /*formula*/) {}
    // Copies elements to the clipboard in the editor's own format.
    virtual void copyElements(const std::vector<PryxElementPtr> &) {}
    // An image's copy: its element in the editor's format, and its local
    // file (when it has one) as a file on the clipboard.
    virtual void copyImage(const PryxElementPtr &, const QString & /*file*/) {}
    virtual void showToast(const QString &) {}
    // Vertical caret moves that leave a block's own lines (tables): the x the
    // caret keeps over repeated moves, the caret moved to the text under a
    // view point, and the layout and scroll around a block.
    virtual double caretGoalX() const { return 0; }
    virtual void moveCaretToViewPoint(const QPointF &) {}
    virtual void layoutPreviousBlock(const ZoltBlock &) {}
    virtual void layoutNextBlock(const ZoltBlock &) {}
    virtual void scrollToCursorPosition() {}
    // What lies above the view grew by `by` as a long text laid out lines it
    // had estimated: the view follows, so that what it shows stays put.
    virtual void shiftScroll(double /*by*/) {}
    // Whether the reader may edit; toolbars over a block stay away otherwise.
    virtual bool isEditable() const { return false; }
    // Painting a picture of the blocks (an export) rather than the editor:
    // every part of a block is drawn, wherever the editor is scrolled, and
    // none of the controls a person presses in the editor.
    virtual bool paintsForExport() const { return false; }
    // The sideways shift of floating toolbars (a centred narrow column).
    virtual double floatOffsetX() const { return 0; }
    virtual void requestFocus() {}
    // Table edits that go through the document.
    virtual void setTableAlignment(ZoltBlock &, const QString & /*alignment*/) {}
    virtual void adjustTable(ZoltBlock &, qint64 /*rows*/, qint64 /*columns*/) {}
    virtual void deleteTable() {}

private:
    std::shared_ptr<int> _hostLifetime = std::make_shared<int>(0);
};

enum class TextDirection { ltr, rtl };

struct SelectionBox
{
    QRectF rect;
    TextDirection direction = TextDirection::ltr;
};

struct BlockLink
{
    ZoltBlock *block = nullptr;
    PryxTextElement *run = nullptr;
    qint64 offset = 0;
};

// One element of the document laid out, painted and hit-tested in its own
// coordinates ((0, 0) is its top-left corner); `top` is in content
// coordinates and only the block manager writes it.
class ZoltBlock
{
public:
    explicit ZoltBlock(BlockHost &host);
    virtual ~ZoltBlock();

    BlockHost &host;
    double top = 0;
    double blockWidth = 0;
    double blockHeight = 10;
    bool needLayout = true;
    bool selected = false;
    BlockTextMark selectStart;
    BlockTextMark selectEnd;
    BlockTextMark hoverPosition;

    virtual void layout(const QSizeF &size) = 0;
    // Gives back what layout() built for painting and hit tests, keeping the
    // measured height; the next layout builds it again. The block manager
    // calls it for blocks far from the viewport.
    virtual void releaseLayout() {}
    // Lays out the lines of `height` above a position and its own: a long text counts
    // the lines it has not laid out with estimated heights, and a view brought to the
    // position shows those lines.
    virtual void layoutBefore(const TextPosition &, double /*height*/) {}
    // Paints at `origin`, the block's top-left corner on the painter.
    virtual void paint(QPainter &painter, const QPointF &origin) const = 0;
    // Painted behind all blocks, in viewport coordinates.
    virtual void paintBackground(QPainter &) const {}
    // Painted above all blocks, in viewport coordinates (block toolbars).
    virtual void paintFloat(QPainter &) const {}
    virtual QRectF getCursorRect(const TextPosition &position) const = 0;
    virtual std::optional<TextPosition> getPositionForOffset(const QPointF &point) const = 0;
    virtual std::vector<SelectionBox> getBoxesForSelection(qint64 base, qint64 extent) const = 0;
    virtual std::optional<TextRange> getWordBoundary(const TextPosition &position) const = 0;
    virtual std::optional<TextRange> getLineBoundary(const TextPosition &position) const = 0;
    virtual PryxElementPtr copyElement(const TextPosition &start, const TextPosition &end) const = 0;
    using Visitor = std::function<void(ZoltBlock &, PryxElement &)>;
    virtual void visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor) = 0;
    virtual PryxElementPtr element() const = 0;
    virtual qint64 length() const = 0;
    virtual double width() const { return blockWidth; }
    virtual double height() const { return blockHeight; }
    virtual bool isEmpty() const;
    virtual void inputText(const QString &) {}
    virtual void deleteRange(const TextPosition &start, const TextPosition &end) = 0;
    virtual std::optional<BlockLink> getLink(const TextPosition &) { return std::nullopt; }
    virtual bool toUp() { return false; }
    virtual bool toDown() { return false; }
    virtual bool selectAll() { return false; }
    // Select-all selects this block first, the document on a second ask.
    virtual bool selectsWithinBlock() const { return false; }
    // The block's own kind without a cast; a table cell answers as its content.
    virtual TextBlock *asText() { return nullptr; }
    virtual const TextBlock *asText() const { return nullptr; }
    virtual ImageBlock *asImage() { return nullptr; }
    virtual const ImageBlock *asImage() const { return nullptr; }
    virtual CodeBlock *asCode() { return nullptr; }
    virtual const CodeBlock *asCode() const { return nullptr; }
    virtual TableBlock *asTable() { return nullptr; }
    virtual const TableBlock *asTable() const { return nullptr; }
    // A block standing in a table's cell (its content answers asText or asImage).
    virtual TableBaseCell *asTableCell() { return nullptr; }
    virtual const TableBaseCell *asTableCell() const { return nullptr; }

    const std::vector<ZoltBlockPtr> &blocks() const;
    const EditTheme &theme() const;
    double divideWidth() const;
    int blockIndex() const;
    ZoltBlockPtr previousBlock() const;
    ZoltBlockPtr nextBlock() const;
    // Table cells answer for the caret inside their table.
    virtual bool isFocusBlock() const;
    CursorPosition startCursorPosition();
    CursorPosition endCursorPosition();
    CursorPosition getCursorPosition(const TextPosition &position);
    ZoltBlockPtr copyBlock() const;

    Qt::Alignment calcAlignment(const std::optional<QString> &alignment) const;
    Qt::Alignment calcAlignment() const;
    Qt::Alignment calcTextAlign() const;
    QPointF calcAlignmentOffset(const QSizeF &size, Qt::Alignment alignment) const;

    bool operator==(const ZoltBlock &other) const;
};

} // namespace editor
