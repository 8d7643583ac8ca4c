#include "editor/edit_controller.h"

#include <QDebug>

#include <algorithm>

// Caret movement by keys, the focus of the editor and its input method.

namespace editor {

namespace {

bool movable(const std::optional<CursorPosition> &caret)
{
    return caret && caret->block && caret->textPosition;
}

} // namespace

void ZoltEditController::layoutNextBlock(const ZoltBlock &block)
{
    const int i = _manager.indexOfBlockByBlock(block);
    if (i < 0)
        return;
    layoutBlock(&block, i, std::min(i + 10, int(_manager.blocks.size()) - 1));
}

void ZoltEditController::layoutPreviousBlock(const ZoltBlock &block)
{
    const int i = _manager.indexOfBlockByBlock(block);
    if (i < 0)
        return;
    layoutBlock(&block, std::max(i - 10, 0), i);
}

void ZoltEditController::layoutPrevious(double height)
{
    if (_manager.blocks.empty())
        return;
    const int i = getWindowFirstBlockIndex();
    if (i < 0)
        return;
    const ZoltBlockPtr anchor = _manager.blocks[size_t(i)];
    for (int j = i - 1; j >= 0;) {
        const int first = std::max(j - 10, 0);
        layoutBlock(anchor.get(), first, j);
        if (std::abs(anchor->top - _manager.blocks[size_t(first)]->top) > height)
            break;
        j = first - 1;
    }
}

void ZoltEditController::updateWindowCursorRecordPosition()
{
    if (const auto &caret = _cursor.cursorPosition())
        _cursorRecord.updateCursorWindowPosition(*caret, scrollOffset());
}

void ZoltEditController::toRight()
{
    const bool shift = shiftPressed();
    if (!shift && _selectState.hasSelect()) {
        if (const auto end = _selectState.realEnd(); end && end->block && end->textPosition)
            toPosition(end->block->getCursorPosition(*end->textPosition), true);
        return;
    }
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    layoutNextBlock(*block);
    const qint64 offset = caret->textPosition->offset;
    if (offset < block->length()) {
        toPosition(block->getCursorPosition(TextPosition{offset + 1, TextAffinity::upstream}), true);
        return;
    }
    const int i = _manager.indexOfBlockByBlock(*block);
    if (i < 0 || i + 1 >= int(_manager.blocks.size()))
        return;
    toPosition(_manager.blocks[size_t(i + 1)]->getCursorPosition(TextPosition{0}), true);
}

void ZoltEditController::toLeft()
{
    const bool shift = shiftPressed();
    if (!shift && _selectState.hasSelect()) {
        if (const auto start = _selectState.realStart(); start && start->block && start->textPosition)
            toPosition(start->block->getCursorPosition(*start->textPosition), true);
        return;
    }
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    layoutPreviousBlock(*block);
    const qint64 offset = caret->textPosition->offset;
    if (offset < 1) {
        const int i = _manager.indexOfBlockByBlock(*block);
        if (i <= 0)
            return;
        const ZoltBlockPtr previous = _manager.blocks[size_t(i - 1)];
        toPosition(previous->getCursorPosition(TextPosition{previous->length()}), true);
        return;
    }
    toPosition(block->getCursorPosition(TextPosition{offset - 1}), true);
}

void ZoltEditController::toDown()
{
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    if (block->toDown())
        return;
    layoutNextBlock(*block);
    const auto line = block->getLineBoundary(*caret->textPosition);
    // Below the last line of a code block, a picture or a rule that ends
    // the document there is nowhere to go: a paragraph after it opens, as a
    // click below the content gives one.
    if (_editable && !shiftPressed() && !_manager.lastIsText() && block == _manager.blocks.back()
        && (!line || line->end == -1 || line->end == block->length() || block->asTable())) {
        addTextBlock();
        return;
    }
    if (!line)
        return;
    const double goalX = _cursorRecord.windowX;
    ZoltBlockPtr target = block;
    QPointF point;
    if (line->end == -1 || line->end == block->length()) {
        const int i = _manager.indexOfBlockByBlock(*block);
        if (i < 0 || i + 1 >= int(_manager.blocks.size()))
            return;
        target = _manager.blocks[size_t(i + 1)];
        point = QPointF(goalX, 0);
    } else {
        const QRectF rect = block->getCursorRect(TextPosition{line->end + 1});
        if (rect.isNull())
            return;
        point = QPointF(goalX, rect.center().y());
    }
    const auto position = target->getPositionForOffset(point);
    if (!position)
        return;
    toPosition(target->getCursorPosition(*position), false);
}

void ZoltEditController::toUp()
{
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    if (block->toUp())
        return;
    layoutPreviousBlock(*block);
    const auto line = block->getLineBoundary(*caret->textPosition);
    if (!line)
        return;
    const double goalX = _cursorRecord.windowX;
    ZoltBlockPtr target = block;
    QPointF point;
    if (line->start != 0 && line->start != -1) {
        const QRectF rect = block->getCursorRect(TextPosition{line->start - 1});
        if (rect.isNull())
            return;
        point = QPointF(goalX, rect.center().y());
    } else {
        if (block->top == 0)
            return;
        const int i = _manager.indexOfBlock(block->top);
        if (i <= 0)
            return;
        target = _manager.blocks[size_t(i - 1)];
        point = QPointF(goalX, target->height());
    }
    const auto position = target->getPositionForOffset(point);
    if (!position)
        return;
    toPosition(target->getCursorPosition(*position), false);
}

void ZoltEditController::toHome()
{
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    const auto line = block->getLineBoundary(*caret->textPosition);
    if (!line)
        return;
    toPosition(block->getCursorPosition(TextPosition{std::max<qint64>(line->start, 0)}), true);
}

void ZoltEditController::toEnd()
{
    const auto caret = _cursor.cursorPosition();
    if (!movable(caret))
        return;
    const ZoltBlockPtr block = blockOf(*caret);
    const auto line = block->getLineBoundary(*caret->textPosition);
    if (!line)
        return;
    // Upstream keeps the caret at the end of a wrapped line.
    const qint64 end = line->end < 0 ? block->length() : line->end;
    toPosition(block->getCursorPosition(TextPosition{end, TextAffinity::upstream}), true);
}

void ZoltEditController::toDocumentEnd()
{
    if (_manager.blocks.empty())
        return;
    const ZoltBlockPtr last = _manager.blocks.back();
    layoutCurrentBlock(*last);
    toPosition(last->getCursorPosition(TextPosition{last->length()}), true);
}

void ZoltEditController::placeCaretAtWindowRecord()
{
    postFrame([this] {
        const CursorPosition position = getCursorPosition(QPointF(_cursorRecord.windowX, _cursorRecord.windowY));
        if (position.block && position.textPosition)
            toPosition(position, false);
    });
}

void ZoltEditController::toPageDown()
{
    layoutNext(viewport().height());
    scrollVertical(viewport().height());
    placeCaretAtWindowRecord();
    updateWidgetState();
}

void ZoltEditController::toPageUp()
{
    layoutPrevious(viewport().height());
    scrollVertical(-viewport().height());
    placeCaretAtWindowRecord();
    updateWidgetState();
}

std::optional<QRectF> ZoltEditController::buildCursorRect() const
{
    if (!_editable)
        return std::nullopt;
    const auto &caret = _cursor.cursorPosition();
    if (!caret || !caret->blockIndex || !caret->textPosition || *caret->blockIndex < 0
        || *caret->blockIndex >= int(_manager.blocks.size()))
        return std::nullopt;
    // By index: the position's own block may be a replaced one.
    const ZoltBlock &block = *_manager.blocks[size_t(*caret->blockIndex)];
    const QMarginsF p = padding();
    const QRectF rect =
        block.getCursorRect(*caret->textPosition).translated(p.left(), block.top - scrollOffset() + p.top());
    const QRectF clip(QPointF(p.left() - 1, 0), QPointF(viewport().width() - p.right() + 1, viewport().height()));
    const QRectF shown = rect.intersected(clip);
    if (shown.isEmpty())
        return std::nullopt;
    return shown;
}

// Focus ----------------------------------------------------------------------

void ZoltEditController::onFocusChanged(bool hasFocus)
{
    _focused = hasFocus;
    _focusNotifier.setValue(hasFocus);
    if (!hasFocus) {
        if (!isMobile()) {
            _inputManager.closeInputMethod();
            updateWidgetState();
        }
        stopCursorTimer();
        return;
    }
    if (!_editable)
        return;
    if (!isMobile())
        _inputManager.openInputMethod();
    showCursorOnOpen();
    startCursorTimer();
}

void ZoltEditController::showCursorOnOpen()
{
    const auto &caret = _cursor.cursorPosition();
    if (!caret) {
        if (_manager.blocks.empty())
            return;
        const ZoltBlockPtr first = _manager.blocks.front();
        layoutCurrentBlock(*first);
        toPosition(first->getCursorPosition(TextPosition{0}), false);
        return;
    }
    refreshCursorPosition();
}

void ZoltEditController::moveCaretToViewPoint(const QPointF &viewPoint)
{
    const CursorPosition position = getCursorPosition(viewPoint);
    if (position.block && position.textPosition)
        toPosition(position, false);
}

} // namespace editor
