#include "editor/edit_controller.h"

#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"

#include "base/clock.h"

#include <algorithm>
#include <cmath>

// Pointer input: caret placement, click counting, word and drag selection.

namespace editor {

namespace {

constexpr qint64 clickMs = 300;
constexpr double clickSlop = 10;
constexpr double dragSlop = 2;

struct CellFormula
{
    ZoltBlock *cell = nullptr;
    qint64 offset = 0;
    QString text;
};

// The formula run under a point (content coordinates) in one of the table's
// text cells; its offset is the cell's own.
std::optional<CellFormula> tableFormulaAt(const TableBlock &table, const QPointF &point)
{
    for (qint64 r = 0; r < table.rowCount(); ++r) {
        for (qint64 c = 0; c < qint64(table.cells[size_t(r)].size()); ++c) {
            auto *cell = TextTableCell::of(table.getCell(r, c).get());
            if (!cell)
                continue;
            if (const auto hit = cell->formulaAt(point - table.cellContentOrigin(r, c)))
                return CellFormula{cell, hit->first, hit->second};
        }
    }
    return std::nullopt;
}

} // namespace

qint64 ZoltEditController::nowMs() const
{
    return (_clock ? *_clock : base::Clock::current()).nowMs();
}

double ZoltEditController::calcDistance(const std::optional<QPointF> &a, const std::optional<QPointF> &b)
{
    const QPointF d = a.value_or(QPointF()) - b.value_or(QPointF());
    return std::hypot(d.x(), d.y());
}

void ZoltEditController::onMouseEvent(const PointerEvent &raw)
{
    const QMarginsF pad = padding();
    PointerEvent event = raw;
    event.position -= QPointF(pad.left(), pad.top());
    const QPointF point = event.position;
    MouseKeyboardState &m = _mouseKeyboardState;
    m.onMouseEvent(event, nowMs());
    const bool shift = shiftPressed();

    // A check box keeps its pointer from the text: no caret, no selection.
    if (event.kind == PointerKind::press && event.buttons == 1) {
        if (const ZoltBlockPtr box = checkBoxAt(point)) {
            _pressedCheckBox = box;
            return;
        }
    }
    if (const ZoltBlockPtr pressed = _pressedCheckBox.lock()) {
        if (event.kind == PointerKind::move && event.buttons == 1)
            return;
        if (event.kind == PointerKind::release) {
            _pressedCheckBox.reset();
            m.isMouseDown = false;
            m.isDragging = false;
            // Read-only documents tick their items too; only the focus stays away.
            if (checkBoxAt(point) == pressed) {
                if (auto *text = pressed ? pressed->asText() : nullptr)
                    text->toggleChecked();
                if (_editable)
                    requestFocus();
            }
            return;
        }
    }

    switch (event.kind) {
    case PointerKind::press: {
        m.isDragging = false;
        if (event.buttons != 1)
            return;
        m.isMouseDown = true;
        m.downTime = nowMs();
        m.downPosition = point;
        if (isMobile())
            return;
        const CursorPosition position = getCursorPosition(point);
        if (shift && _cursor.cursorPosition()) {
            if (!_selectState.start())
                recordSelectStart(_cursor.cursorPosition());
            recordSelectEnd(position);
        } else {
            recordSelectStart(position);
        }
        _cursorRecord.updateCursorWindowPosition(position, scrollOffset());
        if (position.block && position.textPosition)
            updateCursor(position, true, true);
        return;
    }
    case PointerKind::move:
        if (event.buttons == 1 && !m.isDragging) {
            m.isDragging = calcDistance(m.downPosition, point) > dragSlop;
        } else if (event.buttons == 1) {
            if (!isMobile()) {
                startMouseScrollTimer();
                calcMouseScrollSpeed(point);
            }
            _cursor.pointerPosition = point;
            if (!isMobile()) {
                const CursorPosition position = getCursorPosition(point);
                if (position.block && position.textPosition) {
                    updateCursor(position, true, true);
                    recordSelectEnd(position);
                    updateWidgetState();
                }
            }
        }
        // A finger has no hover, so on touch screens its moves stand in.
        updateHoverCursorPosition();
        return;
    case PointerKind::release:
        if (m.isMouseDown) {
            const qint64 now = nowMs();
            if (now - m.downTime < clickMs) {
                if (calcDistance(point, m.downPosition) >= clickSlop) {
                    m.clickCount = 0;
                    m.lastClickTime = 0;
                    m.lastClickPosition.reset();
                } else {
                    if (m.lastClickPosition && calcDistance(point, m.lastClickPosition) < clickSlop
                        && now - m.lastClickTime < clickMs) {
                        m.clickCount += 1;
                        if (m.clickCount == 2)
                            selectWord(point);
                    } else {
                        m.clickCount = 1;
                        onOneClick(point);
                    }
                    m.lastClickTime = now;
                    m.lastClickPosition = point;
                }
            }
            m.downTime = 0;
        }
        m.isMouseDown = false;
        m.stopMouseScrollTimer();
        if (!m.isDragging)
            scrollToCursorPosition();
        m.isDragging = false;
        return;
    case PointerKind::hover:
    case PointerKind::enter:
    case PointerKind::exit: updateHoverCursorPosition(); return;
    }
}

ZoltBlockPtr ZoltEditController::checkBoxAt(const QPointF &point) const
{
    const double y = point.y() + scrollOffset();
    const ZoltBlockPtr block = _manager.getBlockByOffset(y);
    if (!block || y < block->top || y > block->top + block->height())
        return nullptr;
    const QPointF local(point.x(), y - block->top);
    const auto hits = [](const ZoltBlock &b, const QPointF &p) {
        const auto *text = b.asText();
        const auto box = text ? text->checkBoxRect() : std::nullopt;
        return box && box->contains(p);
    };
    if (hits(*block, local))
        return block;
    const auto *table = TableBlock::of(block.get());
    if (!table)
        return nullptr;
    for (qint64 r = 0; r < table->rowCount(); ++r) {
        for (qint64 c = 0; c < qint64(table->cells[size_t(r)].size()); ++c) {
            const ZoltBlockPtr &cell = table->cells[size_t(r)][size_t(c)];
            if (hits(*cell, local - (table->cellContentOrigin(r, c) - QPointF(0, table->top))))
                return cell;
        }
    }
    return nullptr;
}

void ZoltEditController::onOneClick(const QPointF &point)
{
    const CursorPosition position = getCursorPosition(point);
    if (isMobile()) {
        // A tap on a link acts as a hover on it, which shows its panel;
        // any other tap ends the hover.
        if (const auto &old = _cursor.hoverCursorPosition; old && old->block) {
            old->block->hoverPosition.reset();
            old->block->needLayout = true;
        }
        _cursor.hoverCursorPosition.reset();
        if (position.block && position.textPosition) {
            const auto link = position.block->getLink(*position.textPosition);
            if (link && link->run && link->run->url && !link->run->url->isEmpty()) {
                _cursor.hoverCursorPosition = position;
                position.block->hoverPosition = position.textPosition;
                position.block->needLayout = true;
            }
        }
    }
    requestFocus();
    if (_editable) {
        // The input method restarts at the new caret.
        _inputManager.composingValue.reset();
        _inputManager.closeInputMethod();
        _inputManager.openInputMethod();
    }
    const bool shift = shiftPressed();
    if (!shift)
        _selectState.clearSelect();
    _cursorRecord.updateCursorWindowPosition(position, scrollOffset());
    if (position.block && position.textPosition)
        updateCursor(position, true, true);
    if (const auto *text = position.block ? position.block->asText() : nullptr; text && _editable && !shift) {
        const double y = point.y() + scrollOffset() - text->top;
        if (const auto formula = text->formulaAt(QPointF(point.x(), y))) {
            editFormula(*position.block, formula->first, formula->second);
            return;
        }
    }
    if (auto *table = TableBlock::of(position.block.get()); table && _editable && !shift) {
        if (const auto formula = tableFormulaAt(*table, QPointF(point.x(), point.y() + scrollOffset()))) {
            editFormula(*formula->cell, formula->offset, formula->text);
            return;
        }
    }
    if (!shift && position.isBelowContent.value_or(false) && !_manager.blocks.empty()
        && !_manager.blocks.back()->asText())
        addTextBlock();
    if (isMobile())
        updateWidgetState();
}

void ZoltEditController::onLongPress()
{
    // Holding a check box selects nothing; its release still toggles it.
    if (!_pressedCheckBox.expired())
        return;
    if (_hapticSelectionClick)
        _hapticSelectionClick();
    if (!_mouseKeyboardState.downEvents.empty())
        selectWord(_mouseKeyboardState.downEvents.back().position);
}

void ZoltEditController::selectWord(const QPointF &point)
{
    const CursorPosition position = getCursorPosition(point);
    if (position.block && position.textPosition)
        selectCursor(position);
}

void ZoltEditController::selectCursor(const CursorPosition &position)
{
    const auto range = position.block->getWordBoundary(*position.textPosition);
    if (!range)
        return;
    recordSelectStart(position.block->getCursorPosition(TextPosition{range->start, TextAffinity::upstream}));
    const CursorPosition end = position.block->getCursorPosition(TextPosition{range->end});
    updateCursor(end, true, true);
    recordSelectEnd(end);
    updateWidgetState();
}

void ZoltEditController::startMouseScrollTimer()
{
    if (_mouseKeyboardState.mouseScrollTimer)
        return;
    _mouseKeyboardState.mouseScrollTimer = _mouseScrollTimerFactory(MouseKeyboardState::scrollPeriodMs,
                                                                    [this] { onMouseScrollTick(); });
}

void ZoltEditController::calcMouseScrollSpeed(const QPointF &point)
{
    _cursor.pointerPosition = point;
    const QMarginsF pad = padding();
    const double contentWidth = viewport().width() - pad.left() - pad.right();
    double dy = 0;
    if (point.y() < 0)
        dy = point.y();
    else if (point.y() > viewport().height())
        dy = point.y() - viewport().height();
    double dx = 0;
    if (point.x() < 0)
        dx = point.x();
    else if (point.x() > contentWidth)
        dx = point.x() - contentWidth;
    const double divisor = isMobile() ? 20 : 10;
    _mouseKeyboardState.scrollSpeedX = dx / divisor;
    _mouseKeyboardState.scrollSpeedY = dy / divisor;
}

void ZoltEditController::onMouseScrollTick()
{
    const MouseKeyboardState &m = _mouseKeyboardState;
    if (m.scrollSpeedX == 0 && m.scrollSpeedY == 0)
        return;
    scrollVertical(m.scrollSpeedY);
    // A table under the caret scrolls sideways with the drag.
    if (m.scrollSpeedX != 0)
        scrollHorizontal(m.scrollSpeedX);
    if (isMobile() || !_cursor.pointerPosition)
        return;
    const CursorPosition position = getCursorPosition(*_cursor.pointerPosition);
    if (position.block && position.textPosition) {
        updateCursor(position, true, true);
        recordSelectEnd(position);
        updateWidgetState();
    }
}

std::optional<CursorPosition> ZoltEditController::getHoverCursorPosition(const QPointF &point) const
{
    const double y = point.y() + scrollOffset();
    CursorPosition result;
    result.block = _manager.getBlockByOffset(y);
    if (!result.block)
        return result;
    const ZoltBlock &block = *result.block;
    if (y < block.top || y > block.top + block.height())
        return std::nullopt;
    const QPointF local(point.x(), y - block.top);
    result.textPosition = block.getPositionForOffset(local);
    if (!result.textPosition)
        return result;
    // Only over the glyphs next to the hit, never over blank space.
    const qint64 o = result.textPosition->offset;
    for (const auto &box : block.getBoxesForSelection(std::max<qint64>(o - 1, 0), std::min(o + 1, block.length()))) {
        const QRectF &r = box.rect;
        if (local.x() >= r.left() && local.x() < r.right() && local.y() >= r.top() && local.y() < r.bottom())
            return result;
    }
    return std::nullopt;
}

void ZoltEditController::updateHoverCursorPosition()
{
    const MouseKeyboardState &m = _mouseKeyboardState;
    const auto &events = m.hoverEvents.empty() && isMobile() ? m.moveEvents : m.hoverEvents;
    if (events.empty())
        return;
    // The newest by time; of equal times the one recorded last.
    auto newest = events.begin();
    for (auto it = events.begin(); it != events.end(); ++it)
        if (it->timeMs >= newest->timeMs)
            newest = it;
    if (const auto &old = _cursor.hoverCursorPosition; old && old->block) {
        old->block->hoverPosition.reset();
        old->block->needLayout = true;
    }
    _cursor.hoverCursorPosition = getHoverCursorPosition(newest->position);
    if (const auto &now = _cursor.hoverCursorPosition; now && now->block && m.isHovering) {
        now->block->hoverPosition = now->textPosition;
        now->block->needLayout = true;
    }
    updateWidgetState();
}

// Selection handles -----------------------------------------------------------

std::optional<ZoltEditController::SelectHandle> ZoltEditController::buildCursorSelectHandle(
    const std::optional<CursorPosition> &position, bool isStart) const
{
    if (!position || !position->block || !position->textPosition)
        return std::nullopt;
    const ZoltBlock &block = *position->block;
    const QRectF caret = block.getCursorRect(*position->textPosition);
    if (caret.isNull())
        return std::nullopt;
    const QMarginsF p = padding();
    const double dy = block.top - scrollOffset();
    // The handle hangs under the caret, left of it for the start, right of
    // it for the end.
    const QPointF corner = caret.topLeft() + QPointF(p.left(), p.top() + dy + caret.height())
                           + QPointF(isStart ? -23 : 1, 0);
    return SelectHandle{QRectF(corner, QSizeF(24, 24)), QPointF(caret.center().x(), caret.bottom() + dy - 10), isStart};
}

std::vector<ZoltEditController::SelectHandle> ZoltEditController::buildDragSelectHandles() const
{
    std::vector<SelectHandle> out;
    if (!isMobile() || !_selectState.hasSelect())
        return out;
    for (const bool isStart : {true, false})
        if (auto h = buildCursorSelectHandle(isStart ? _selectState.realStart() : _selectState.realEnd(), isStart))
            out.push_back(*h);
    return out;
}

void ZoltEditController::onSelectHandleDown(bool isStart, const QPointF &local)
{
    if (_selectState.swapToRealSelect()) {
        onSelectChanged();
        postFrame([this] { updateWidgetState(); });
    }
    _selectHandleDragging = true;
    _selectState.isHandleDragging = true;
    _selectState.handleDownPosition = local;
    const auto handle = buildCursorSelectHandle(isStart ? _selectState.start() : _selectState.end(), isStart);
    _selectState.handleAnchor = handle ? std::optional<QPointF>(handle->anchor) : std::nullopt;
    updateWidgetState();
}

void ZoltEditController::onSelectHandleMove(bool isStart, const QPointF &local)
{
    const auto handle = buildCursorSelectHandle(isStart ? _selectState.start() : _selectState.end(), isStart);
    if (handle) {
        startMouseScrollTimer();
        calcMouseScrollSpeed(local + handle->box.topLeft() - QPointF(padding().left(), padding().top()));
    }
    if (!_selectState.handleDownPosition || !_selectState.handleAnchor)
        return;
    const QPointF target = *_selectState.handleAnchor + (local - *_selectState.handleDownPosition);
    CursorPosition candidate = getCursorPosition(target);
    if (!candidate.block || !candidate.textPosition || !candidate.blockIndex)
        return;
    // A handle never crosses the other one.
    const auto other = isStart ? _selectState.realEnd() : _selectState.realStart();
    if (!other || !other->blockIndex || !other->textPosition)
        return;
    const int b = *candidate.blockIndex, ob = *other->blockIndex;
    const qint64 o = candidate.textPosition->offset, oo = other->textPosition->offset;
    const bool accepted = isStart ? (b < ob || (b == ob && o <= oo)) : (b > ob || (b == ob && o >= oo));
    if (!accepted)
        return;
    const auto &replaced = isStart ? _selectState.start() : _selectState.end();
    if ((!replaced || !(*replaced == candidate)) && _hapticSelectionClick)
        _hapticSelectionClick();
    if (isStart)
        _selectState.setStart(candidate);
    else
        _selectState.setEnd(candidate);
    onSelectChanged();
    updateWidgetState();
}

void ZoltEditController::onSelectHandleUp()
{
    _selectState.isHandleDragging = false;
    _selectHandleDragging = false;
    _selectState.handleDownPosition.reset();
    _selectState.handleAnchor.reset();
    _mouseKeyboardState.stopMouseScrollTimer();
    updateWidgetState();
}

} // namespace editor
