/*
 * Drives a block-based editor: it ties the caret, the selection, block layout, scrolling, the
 * input method and the clipboard to one list of blocks. Typed text goes through onSystemInputText
 * to onInputText; pasted data is parsed into elements, turned into blocks, passed to insertContent
 * and then recorded. Caret moves go through updateCursor, which refreshes the position's geometry,
 * restarts the caret timer and may queue a scroll. Steps that should wait for the next turn or
 * paint are queued with postFrame. Coroutines that touch the controller after an await first check
 * a weak pointer to _lifetime, because it may be gone by then.
 */
#include "editor/edit_controller.h"

#include "editor/utils/detached_task.h"

#include "editor/block/block_factory.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/html.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/commons/util/rich_clipboard.h"
#include "editor/utils/copy_utils.h"

#include <QApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

namespace editor {

namespace {

// Matches by runtime type and top offset, not by pointer, so a position holding a rebuilt block
// object still matches when that object has the same type and top. It therefore depends on both
// tops being current. Two positions without blocks do not match.
bool sameBlock(const CursorPosition &a, const CursorPosition &b)
{
    if (!a.block || !b.block)
        return false;
    const ZoltBlock &x = *a.block;
    const ZoltBlock &y = *b.block;
    return typeid(x) == typeid(y) && x.top == y.top;
}

// For a controller without an importing asset manager: pasted images that
// need importing are left out.
class NoAssetImports final : public ZoltAssetsImporter
{
public:
    // Each answer is nullopt and comes without waiting, so a paste that uses this importer goes on
    // with no file for the picture.
    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<AssetFileInfo>> copyFile(QString) override { co_return std::nullopt; }
};

} // namespace

// The editor:: qualifier reaches the free function. Unqualified, the name would find this member
// first and the call would recurse without end.
void ZoltEditController::startDetached(QCoro::Task<void> task)
{
    editor::startDetached(std::move(task));
}

ZoltEditController::ZoltEditController(CopyService *copyService, EditorClipboard *clipboard,
                                       ZoltAssetsFileManager *assets, QMarginsF padding, EditControllerOptions options)
    : _selectState([this] { onSelectChanged(); }), _clipboard(clipboard), _assets(assets), _copyService(copyService),
      _onContentChanged(std::move(options.onContentChanged)), _editable(options.editable),
      _enterReject(options.enterReject), _maxEditWidth(options.maxEditWidth), _showTextLength(options.showTextLength)
{
    // These callbacks capture this, as does the one given to _selectState, so they are valid only
    // while the controller stays alive at the same address.
    _inputManager.onInputText = [this](const TextEditingValue &value, const std::optional<TextRange> &replaced) {
        onSystemInputText(value, replaced);
    };
    _inputManager.onInputComposing = [this](const TextEditingValue &value) { onInputComposing(value); };
    // A stored function that reads the modifiers whenever it is called, so the state at
    // construction is not frozen in.
    _isShiftPressed = [] { return QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier); };
    _originPadding = padding;
}

ZoltEditController::~ZoltEditController() = default;

const EditTheme &ZoltEditController::editTheme() const
{
    // Lightness runs from 0 to 255, so a window colour under the midpoint counts as dark. Before a
    // view is attached the light variant is used.
    const bool dark = _viewContext && _viewContext->palette().color(QPalette::Window).lightness() < 128;
    return EditTheme::of(_theme ? &*_theme : nullptr, dark);
}

// The header sits above the blocks, so its height becomes part of the top padding. Code that turns
// block offsets into view coordinates has to use this value, not _originPadding. A widget without
// a valid size hint reports height -1, which the max turns into 0.
QMarginsF ZoltEditController::padding() const
{
    QMarginsF p = _originPadding;
    if (_header)
        p.setTop(p.top() + std::max(0, _header->sizeHint().height()));
    return p;
}

// Falls back to 0 while no scroll position exists or the stored one is not finite, so the
// arithmetic built on it stays finite.
double ZoltEditController::scrollOffset() const
{
    if (!viewport().scroll().hasPosition || !std::isfinite(viewport().scroll().pixels))
        return 0;
    return viewport().scroll().pixels;
}

void ZoltEditController::copyElements(const std::vector<PryxElementPtr> &elements)
{
    CopyService &service = copyService();
    startDetached(service.copyPryxElements(elements, _clipboard));
}

void ZoltEditController::copyImage(const PryxElementPtr &element, const QString &file)
{
    // The coroutine gets what it needs as parameters, not captures. Parameters are moved or copied
    // into the coroutine frame, while captures live in the lambda object, a temporary that is gone
    // once this statement ends. The copy itself may finish after the controller is destroyed,
    // hence the check before the toast.
    const std::weak_ptr<int> alive = _lifetime;
    startDetached([](ZoltEditController *self, std::weak_ptr<int> alive, QCoro::Task<void> copy) -> QCoro::Task<void> {
        co_await std::move(copy);
        if (!alive.expired())
            self->showToast(copiedToast);
    }(this, alive, CopyUtils::copyImage(element, file, copyService(), _clipboard)));
}

void ZoltEditController::notifyListeners()
{
    // Iterates over a copy, so a listener that adds or removes listeners does not invalidate the
    // loop. Such a change takes effect at the next notification.
    const auto listeners = _listeners;
    for (const auto &listener : listeners)
        listener();
}

void ZoltEditController::postFrame(std::function<void()> callback)
{
    // The callback is queued even without a surface; it then waits until flushFrame runs. With a
    // surface, the first callback arms one timer and later ones share it through _frameScheduled.
    _frameCallbacks.push_back(std::move(callback));
    if (_frameScheduled || !_surface)
        return;
    // Without a paint soon the callbacks still run on the next turn. The
    // surface may outlive this controller (a composer swaps in a fresh one).
    _frameScheduled = true;
    QTimer::singleShot(0, _surface, [this, alive = std::weak_ptr<int>(_lifetime)] {
        if (!alive.expired())
            flushFrame();
    });
}

void ZoltEditController::flushFrame()
{
    // The flag is cleared and the list taken before anything runs. A callback that calls
    // postFrame, as focusAfterFrame's does through requestFocus, thus lands in a new batch with
    // its own timer instead of growing the vector being walked.
    _frameScheduled = false;
    auto callbacks = std::move(_frameCallbacks);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    _frameCallbacks.clear();
    for (const auto &callback : callbacks)
        callback();
}

void ZoltEditController::onWidgetInitState(QWidget *surface)
{
    // The surface is set before readContent, so a postFrame made during loading can arm its timer
    // and a repaint request has a widget to go to. hasPosition is what lets scrollOffset report
    // the real position instead of 0.
    _surface = surface;
    _viewContext = surface;
    viewport().scroll().hasPosition = true;
    _eventManager.emitEvent(QStringLiteral("attach"));
    readContent();
    if (_editable)
        startCursorTimer();
}

void ZoltEditController::onWidgetDispose()
{
    _inputManager.closeInputMethod();
    _eventManager.emitEvent(QStringLiteral("dispose"));
    // The surface may go while it has the keyboard, and then no focus event
    // comes: a surface built anew must not find the editor still focused.
    if (_focused) {
        _focused = false;
        _focusNotifier.setValue(false);
    }
    stopCursorTimer();
    // From here updateWidgetState does nothing and postFrame arms no new timer, until
    // onWidgetInitState supplies another surface.
    _surface = nullptr;
}

void ZoltEditController::updateWidgetState()
{
    if (!_surface)
        return;
    try {
        _surface->update();
    } catch (const std::exception &e) {
        qWarning() << "editor rebuild failed:" << e.what();
    }
}

void ZoltEditController::onLayoutBuild(const QSizeF &constraints)
{
    // The editing column is capped at _maxEditWidth and centred. With a cap of 800 and 1000
    // available, w is 800 and the content starts 100 from the left; with 600 available it fills
    // the width and the offset is 0.
    const double w = std::min(_maxEditWidth, constraints.width());
    _viewport.setSize(w, constraints.height());
    _viewport.setContentOffset(QPointF(constraints.width() / 2 - w / 2, 0));
    _viewport.setFloatOffsetX((constraints.width() - w) / 2);
    try {
        // Padding wider than the column makes blockMaxWidth negative, hence the floor at 0. An
        // exception is logged and not passed on, so the scroll extent below is still refreshed.
        _manager.layout(QSizeF(std::max(0.0, blockMaxWidth()), viewport().height()), padding(), scrollOffset());
    } catch (const std::exception &e) {
        qWarning() << "editor layout failed:" << e.what();
    }
    // Has to follow the layout, which can change the content height. Content of 1500 in a view of
    // 600 can scroll 900; content shorter than the view gives 0.
    viewport().scroll().maxScrollExtent = std::max(getContentHeight() - viewport().height(), 0.0);
}

double ZoltEditController::getContentHeight() const
{
    const QMarginsF p = padding();
    return p.top() + p.bottom() + _manager.height();
}

double ZoltEditController::blockMaxWidth() const
{
    const QMarginsF p = padding();
    return viewport().width() - p.left() - p.right();
}

int ZoltEditController::getWindowFirstBlockIndex() const
{
    // -1 stands for an empty list, and layoutNext tests for it before indexing.
    if (_manager.blocks.empty())
        return -1;
    return _manager.indexOfBlock(scrollOffset());
}

namespace {
// Held at file level, so the override applies to every controller in the process until it is set
// back to nullopt.
std::optional<bool> mobileForTesting;
}

bool ZoltEditController::isMobile()
{
    if (mobileForTesting)
        return *mobileForTesting;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

void ZoltEditController::setMobileForTesting(std::optional<bool> mobile)
{
    mobileForTesting = mobile;
}

CopyService &ZoltEditController::copyService() const
{
    // A service passed at construction wins; otherwise the shared instance is used.
    return _copyService ? *_copyService : CopyService::instance();
}

void ZoltEditController::requestFocus()
{
    const auto ask = [this] {
        if (_viewContext)
            _viewContext->setFocus(Qt::OtherFocusReason);
        if (_onRequestFocus)
            _onRequestFocus();
    };
    ask();
    // The second ask covers a surface that could not take the focus yet. A control the
    // person pressed since keeps it: taken away mid-press, a button drops the click.
    QPointer<QWidget> holder = QApplication::focusWidget();
    // The holder is read after the first ask, so when that ask worked it is the view itself.
    // QPointer becomes null if the widget is destroyed meanwhile, and then the second ask runs
    // only when nothing has the focus.
    postFrame([ask, holder] {
        if (QApplication::focusWidget() == holder.data())
            ask();
    });
}

void ZoltEditController::focusAfterFrame()
{
    // Input applied while the focus leaves (the input method's last word as a control is
    // pressed) must not pull it back: the press would lose its button.
    postFrame([this] {
        // Looked up when the callback runs, not when it is queued, so a control that took the
        // focus in between is noticed and left alone. No focus at all, or focus already on the
        // view, lets the request through.
        QWidget *focus = QApplication::focusWidget();
        if (!focus || focus == _viewContext)
            requestFocus();
    });
}

void ZoltEditController::updateOriginPadding(const QMarginsF &value)
{
    _originPadding = value;
    notifyListeners();
}

// Lays out from block n down over two view heights, then scrolls in a queued callback. An index
// outside the list is ignored.
void ZoltEditController::jumpToLine(int n)
{
    if (n < 0 || n >= int(_manager.blocks.size()))
        return;
    // Laid out at the content width, as every other layout, so lines wrap
    // the same way.
    _manager.layoutNextBlockWithHeight(QSizeF(blockMaxWidth(), viewport().height()), n, viewport().height() * 2);
    postFrame([this, n] {
        // Blocks may have been removed since the call, so the index is tested again before it is
        // used.
        if (n >= int(_manager.blocks.size()))
            return;
        const double max = std::max(getContentHeight() - viewport().height(), 0.0);
        // The clamp keeps the last blocks from scrolling past the end: with content of 1500, a
        // view of 600 and a block top of 1400, the position becomes 900.
        viewport().scroll().jumpTo(std::clamp(_manager.blocks[size_t(n)]->top, 0.0, max));
        updateWidgetState();
    });
}

QString ZoltEditController::getMarkdown() const
{
    QString out;
    // The separator goes before each block, so a non-empty document starts with two newlines and
    // an empty one gives an empty string.
    for (const auto &block : _manager.blocks)
        out += QStringLiteral("\n\n") + block->element()->getMarkDown();
    return out;
}

void ZoltEditController::layoutBlock(const ZoltBlock *, int start, int end)
{
    const int count = int(_manager.blocks.size());
    if (count == 0)
        return;
    // Callers may pass ends outside the list. With 4 blocks, selectAll asks for -6 to 3 and gets 0
    // to 3. Both ends are clamped separately, so the range stays valid for any non-empty list.
    start = std::max(std::min(start, count - 1), 0);
    end = std::max(std::min(end, count - 1), 0);
    try {
        _manager.layoutBlockRange(start, end, QSizeF(blockMaxWidth(), viewport().height()));
    } catch (const std::exception &e) {
        qWarning() << "partial layout failed:" << e.what();
    }
}

void ZoltEditController::layoutNext(double height)
{
    if (_manager.blocks.empty())
        return;
    const int i = getWindowFirstBlockIndex();
    if (i == -1)
        return;
    const ZoltBlockPtr first = _manager.blocks[size_t(i)];
    int count = int(_manager.blocks.size());
    // Lays out the blocks after the first visible one in batches of up to eleven, s to s + 10
    // inclusive, until a batch ends more than height away from that block. With 30 blocks and i at
    // 0 the batches are 1 to 11, 12 to 22 and 23 to 29.
    for (int s = i + 1; s <= count - 1;) {
        const int e = std::min(s + 10, count - 1);
        layoutBlock(first.get(), s, e);
        if (std::abs(_manager.blocks[size_t(e)]->top - first->top) > height)
            break;
        s = e + 1;
        count = int(_manager.blocks.size());
    }
}

void ZoltEditController::layoutCurrentBlock(ZoltBlock &block)
{
    // Lays out one block again after its text changed, as deleteComposingBase needs before it asks
    // for a new caret position. The repaint is requested even when the layout throws.
    const int index = _manager.indexOfBlockByBlock(block);
    const QMarginsF p = padding();
    try {
        _manager.layoutBlockRange(index, index, QSizeF(viewport().width() - p.left() - p.right(), viewport().height()));
    } catch (const std::exception &e) {
        qWarning() << "block layout failed:" << e.what();
    }
    updateWidgetState();
}

void ZoltEditController::scrollToCursorPosition()
{
    // Queued so that both steps see the caret as it stands after the current edit. The vertical
    // step goes first because it may lay out the caret's block, which can move the caret.
    postFrame([this] {
        scrollToCursorPositionVertical();
        scrollToCursorPositionHorizontal();
    });
}

void ZoltEditController::shiftScroll(double by)
{
    viewport().scroll().jumpTo(std::max(0.0, scrollOffset() + by));
}

void ZoltEditController::scrollToCursorPositionHorizontal()
{
    const auto &caret = _cursor.cursorPosition();
    if (!caret || !caret->textPosition)
        return;
    // Of the blocks, only tables scroll sideways here; for a caret in another kind of block
    // nothing happens.
    if (auto *table = TableBlock::of(caret->block.get()))
        table->scrollToShowCellPosition(caret->textPosition->offset);
}

void ZoltEditController::scrollHorizontal(double dx)
{
    const auto &caret = _cursor.cursorPosition();
    if (auto *table = caret ? TableBlock::of(caret->block.get()) : nullptr)
        table->scrollHorizontal(dx);
}

void ZoltEditController::scrollToCursorPositionVertical()
{
    // A long text counts the lines it has not laid out yet with estimated
    // heights: once the view has moved to the caret, the lines shown there
    // are laid out, which can move the caret; it is looked at again.
    for (int pass = 0; pass < 3; ++pass) {
        const auto &caret = _cursor.cursorPosition();
        if (!caret || !caret->block || !caret->rect)
            return;
        if (caret->textPosition)
            caret->block->layoutBefore(*caret->textPosition, viewport().height());
        // The live rectangle: the block may have been laid out since.
        const QRectF rect = caret->textPosition ? caret->block->getCursorRect(*caret->textPosition) : *caret->rect;
        double top = rect.top() + caret->block->top;
        double bottom = rect.bottom() + caret->block->top;
        const double h = viewport().height();
        if (bottom - top > h - 40) {
            const double t = top;
            top = bottom - h + 40;
            bottom = t + h;
        }
        // Block tops do not include the padding, so it is added before comparing with the view. A
        // margin of 10 is kept at both edges. With p 0, s 100 and h 500, a caret bottom at 640 is
        // past 590 and gives a delta of 50; a caret top at 90 is above 110 and gives -20.
        const double p = padding().top();
        const double s = scrollOffset();
        double delta = 0;
        if (top + p < s + 10)
            delta = top + p - (s + 10);
        else if (bottom + p > s + h - 10)
            delta = bottom + p - (s + h - 10);
        if (delta == 0)
            return;
        const double before = scrollOffset();
        scrollVertical(delta);
        // No movement means the position was already clamped at an end, so another pass would
        // compute the same delta.
        if (scrollOffset() == before)
            return;
        const int index = _manager.indexOfBlockByBlock(*caret->block);
        // The index is checked against the caret's own block pointer, so if the block has left the
        // list no other block is laid out in its place.
        if (index >= 0 && size_t(index) < _manager.blocks.size() && _manager.blocks[size_t(index)] == caret->block)
            layoutBlock(caret->block.get(), index, index);
    }
}

void ZoltEditController::scrollVertical(double delta)
{
    if (_manager.blocks.empty())
        return;
    // The blocks around the target position, one view height each way, are laid out before the
    // limit is computed, because real heights can change the content height and with it the limit.
    // If all content fits the view, nothing scrolls.
    const int i = _manager.indexOfBlock(scrollOffset() + delta);
    const QSizeF size(blockMaxWidth(), viewport().height());
    try {
        _manager.layoutNextBlockWithHeight(size, i, viewport().height());
        _manager.layoutPreviousBlockWithHeight(size, i, viewport().height());
    } catch (const std::exception &e) {
        qWarning() << "scroll layout failed:" << e.what();
    }
    const double max = std::max(getContentHeight() - viewport().height(), 0.0);
    if (max > 0) {
        viewport().scroll().jumpTo(std::clamp(scrollOffset() + delta, 0.0, max));
        updateWidgetState();
    }
}

void ZoltEditController::fillGeometry(CursorPosition &position) const
{
    if (!position.block)
        return;
    // Index and window offset go stale when blocks are added, removed or scrolled, so they are
    // recomputed when a position is stored. windowTop leaves out the padding: a block top of 900
    // at scroll offset 700 gives 200. A position without a block is left as it is.
    position.blockIndex = _manager.indexOfBlockByBlock(*position.block);
    position.windowTop = position.block->top - scrollOffset();
}

void ZoltEditController::updateCursor(const CursorPosition &position, bool scrollToShowCursor, bool)
{
    CursorPosition p = position;
    fillGeometry(p);
    _cursorRecord.updateCursorPosition(p);
    // The block the caret leaves is marked here because setCursorPosition below replaces the
    // stored position and its block would no longer be reachable. The block the caret enters is
    // marked afterwards.
    if (const auto &old = _cursor.cursorPosition(); old && old->block)
        old->block->needLayout = true;
    _cursor.setCursorPosition(p);
    if (p.block)
        p.block->needLayout = true;
    startCursorTimer();
    // While the mouse drags a selection the view is not pulled to the caret, whatever the caller
    // asked for.
    if (!_mouseKeyboardState.isDragging && scrollToShowCursor)
        scrollToCursorPosition();
    updateWidgetState();
}

void ZoltEditController::refreshCursorPosition()
{
    const auto &caret = _cursor.cursorPosition();
    if (!caret || !caret->block || !caret->textPosition)
        return;
    // After the block list was rebuilt, the caret may still hold a block object that is no longer
    // in it. The block now at the stored index is preferred, and the old pointer serves when there
    // is no usable index.
    ZoltBlockPtr block = caret->block;
    if (caret->blockIndex && *caret->blockIndex >= 0 && *caret->blockIndex < int(_manager.blocks.size()))
        block = _manager.blocks[size_t(*caret->blockIndex)];
    // The block may have become shorter: offset 12 in a block now 8 long becomes 8.
    const TextPosition tp{std::clamp<qint64>(caret->textPosition->offset, 0, block->length()),
                          caret->textPosition->affinity};
    ZoltEditController::updateCursor(block->getCursorPosition(tp), false, false);
}

void ZoltEditController::toPosition(const CursorPosition &position, bool recordWindowPosition, bool applyUpdate)
{
    // With Shift held, an existing selection start stays as the anchor and the end moves. Without
    // a start, the old caret becomes the anchor, which is why this has to run before updateCursor
    // replaces the caret.
    if (shiftPressed()) {
        if (!_selectState.start())
            recordSelectStart(_cursor.cursorPosition());
        recordSelectEnd(position);
    } else {
        _selectState.clearSelect();
    }
    updateCursor(position, true, applyUpdate);
    // Reads the caret back after updateCursor, so the recorded position has fresh geometry, not
    // the values the caller passed in.
    if (recordWindowPosition && _cursor.cursorPosition())
        _cursorRecord.updateCursorWindowPosition(*_cursor.cursorPosition(), scrollOffset());
}

CursorPosition ZoltEditController::getCursorPosition(const QPointF &point) const
{
    // The point is measured from the inner edge of the padding; adding the scroll offset turns y
    // into the coordinate space of the block tops. Subtracting the block's top then gives the
    // block's own space.
    const double y = point.y() + scrollOffset();
    CursorPosition result;
    result.block = _manager.getBlockByOffset(y);
    if (result.block) {
        result.textPosition = result.block->getPositionForOffset(QPointF(point.x(), y - result.block->top));
        if (result.textPosition)
            result.rect = result.block->getCursorRect(*result.textPosition);
    }
    // An empty list gives index 0 here, unlike getWindowFirstBlockIndex, which gives -1; block can
    // then be null, so callers test it before use.
    result.blockIndex = _manager.blocks.empty() ? 0 : _manager.indexOfBlock(y);
    result.isBelowContent = y > _manager.height();
    return result;
}

void ZoltEditController::setSelection(const std::optional<CursorPosition> &start,
                                      const std::optional<CursorPosition> &end)
{
    // Stores the positions as given, without the fillGeometry step of recordSelectStart and
    // recordSelectEnd. A caller that wants block indices in them sets those first, as removePrefix
    // does.
    _selectState.setStart(start);
    _selectState.setEnd(end);
    onSelectChanged();
    updateWidgetState();
}

void ZoltEditController::recordSelectStart(const std::optional<CursorPosition> &position)
{
    std::optional<CursorPosition> p = position;
    if (p)
        fillGeometry(*p);
    _selectState.setStart(p);
    // A new start drops the old end, so the start has to be recorded before the end; the other way
    // round the end would be lost.
    _selectState.setEnd(std::nullopt);
    if (!isMobile())
        requestFocus();
}

void ZoltEditController::recordSelectEnd(const std::optional<CursorPosition> &position)
{
    std::optional<CursorPosition> p = position;
    if (p)
        fillGeometry(*p);
    _selectState.setEnd(p);
    if (!isMobile())
        requestFocus();
}

ZoltBlockPtr ZoltEditController::blockOf(const CursorPosition &position) const
{
    // The index is preferred to the pointer because it still finds the block at that place after
    // the list was rebuilt with new objects.
    if (position.blockIndex && *position.blockIndex >= 0 && *position.blockIndex < int(_manager.blocks.size()))
        return _manager.blocks[size_t(*position.blockIndex)];
    return position.block;
}

int ZoltEditController::indexOf(const CursorPosition &position) const
{
    // A stored index is returned without a range check, so callers bound their loops by the list
    // size. Without index or block the result is -1.
    if (position.blockIndex)
        return *position.blockIndex;
    return position.block ? _manager.indexOfBlockByBlock(*position.block) : -1;
}

int ZoltEditController::currentStartBlockIndex() const
{
    // Uses the selection when there is one and the caret otherwise. The index is looked up from
    // the block, not read from the position's stored blockIndex.
    std::optional<CursorPosition> p = _selectState.hasSelect() ? _selectState.realStart() : _cursor.cursorPosition();
    if (!p || !p->block)
        return -1;
    return _manager.indexOfBlockByBlock(*p->block);
}

int ZoltEditController::currentEndBlockIndex() const
{
    std::optional<CursorPosition> p = _selectState.hasSelect() ? _selectState.realEnd() : _cursor.cursorPosition();
    if (!p || !p->block)
        return -1;
    return _manager.indexOfBlockByBlock(*p->block);
}

void ZoltEditController::startCursorTimer()
{
    if (_editable)
        _cursor.startCursorTimer([this] { onFlushCursor(); });
}

void ZoltEditController::stopCursorTimer()
{
    _cursor.stopCursorTimer();
}

void ZoltEditController::selectAll()
{
    if (!isMobile())
        requestFocus();
    const auto &caret = _cursor.cursorPosition();
    // In a table the caret's cell first; a second ask selects everything.
    if (auto *table = caret && caret->textPosition ? TableBlock::of(caret->block.get()) : nullptr) {
        // The cell is selected while the current selection is shorter than it. For a cell of 5
        // characters the first ask selects 5; at the second, 5 < 5 fails and the code below runs.
        // An empty cell fails the test at once.
        if (const auto cell = table->getCellByOffset(caret->textPosition->offset);
            cell && _selectState.selectLength() < cell->length()) {
            // Positions in a table count through all its cells, so the cell's own offset is added:
            // a cell at offset 12 with length 5 is selected from 12 to 17.
            const qint64 start = TableBaseCell::of(cell.get())->offset;
            recordSelectStart(table->getCursorPosition(TextPosition{start}));
            recordSelectEnd(table->getCursorPosition(TextPosition{start + cell->length()}));
            updateWidgetState();
            return;
        }
    }
    if (caret && caret->block && caret->block->selectsWithinBlock()) {
        ZoltBlockPtr k = caret->block;
        // A block that handles the request itself returns true and nothing more is done; otherwise
        // its full length is selected.
        if (k->selectAll())
            return;
        recordSelectStart(k->getCursorPosition(TextPosition{0}));
        recordSelectEnd(k->getCursorPosition(TextPosition{k->length()}));
        updateWidgetState();
        return;
    }
    const int n = int(_manager.blocks.size());
    if (n == 0)
        return;
    const ZoltBlockPtr first = _manager.blocks.front();
    const ZoltBlockPtr last = _manager.blocks.back();
    // The last ten blocks are laid out before the end position is taken, since its rectangle
    // depends on their layout. The negative start in a short document is clamped by layoutBlock.
    layoutBlock(first.get(), n - 10, n - 1);
    recordSelectStart(first->getCursorPosition(TextPosition{0}));
    const QMarginsF p = padding();
    const int li = n - 1;
    _manager.layoutBlockRange(li, li, QSizeF(viewport().width() - p.left() - p.right(), viewport().height()));
    // A point far beyond the block's lower right corner resolves to its last position. If the
    // block gives none, its length is used as the offset.
    const auto far = last->getPositionForOffset(QPointF(1e9, 1e9)).value_or(TextPosition{last->length()});
    recordSelectEnd(last->getCursorPosition(far));
    updateWidgetState();
}

QString ZoltEditController::getSelectText() const
{
    if (!_selectState.hasSelect())
        return {};
    const auto p = _selectState.realStart();
    const auto q = _selectState.realEnd();
    if (!p || !q || !p->block || !q->block || !p->textPosition || !q->textPosition)
        return {};
    // One block yields just the piece between the two offsets. Across several blocks the text is
    // the tail of the first, the whole of those between and the head of the last, joined by
    // newlines: selecting from 2 in "abcd" to 1 in "xyz" gives "cd", a newline and "x".
    if (sameBlock(*p, *q))
        return p->block->copyElement(*p->textPosition, *q->textPosition)->getText();
    QString out = p->block->copyElement(*p->textPosition, TextPosition{p->block->length()})->getText();
    const int i = _manager.indexOfBlockByBlock(*p->block);
    const int j = _manager.indexOfBlockByBlock(*q->block);
    for (int k = i + 1; k < j; ++k)
        out += QLatin1Char('\n') + _manager.blocks[size_t(k)]->element()->getText();
    out += QLatin1Char('\n') + q->block->copyElement(TextPosition{0}, *q->textPosition)->getText();
    return out;
}

void ZoltEditController::visitSelectBlock(const std::function<void(ZoltBlock &)> &visitor) const
{
    if (!_selectState.hasSelect())
        return;
    const auto p = _selectState.realStart();
    const auto q = _selectState.realEnd();
    if (!p || !q)
        return;
    // Passes whole blocks to the visitor, both ends included even if they are selected only in
    // part. A missing start index is raised to 0, and the loop also stops at the end of the list.
    const int i = indexOf(*p);
    const int j = indexOf(*q);
    for (int k = std::max(i, 0); k <= j && k < int(_manager.blocks.size()); ++k)
        visitor(*_manager.blocks[size_t(k)]);
}

void ZoltEditController::visitSelectElement(const ZoltBlock::Visitor &visitor) const
{
    if (_selectState.hasSelect()) {
        if (const auto p = _selectState.realStart(), q = _selectState.realEnd(); p && q)
            visitElement(visitor, *p, *q);
        return;
    }
    const auto &caret = _cursor.cursorPosition();
    if (!caret || !caret->textPosition)
        return;
    // A copy is widened, so the caret itself stays put. With nothing selected, the visitor gets
    // the one position beside the caret on the side its affinity names: at offset 5, downstream
    // visits 5 to 6 and upstream 4 to 5.
    CursorPosition other = caret->copy();
    if (caret->textPosition->affinity == TextAffinity::downstream) {
        other.textPosition->offset += 1;
        visitElement(visitor, *caret, other);
    } else {
        other.textPosition->offset -= 1;
        visitElement(visitor, other, *caret);
    }
}

void ZoltEditController::visitElement(const ZoltBlock::Visitor &visitor, const CursorPosition &start,
                                      const CursorPosition &end) const
{
    if (!start.block || !end.block || !start.textPosition || !end.textPosition)
        return;
    // Splits the range as getSelectText does: one piece within a single block, otherwise first
    // tail, full middle blocks, last head. The visitor thus sees the pieces in document order.
    if (sameBlock(start, end)) {
        start.block->visitElement(*start.textPosition, *end.textPosition, visitor);
        return;
    }
    start.block->visitElement(*start.textPosition, TextPosition{start.block->length()}, visitor);
    const int i = indexOf(start);
    const int j = indexOf(end);
    for (int k = i + 1; k < j && k < int(_manager.blocks.size()); ++k) {
        ZoltBlock &block = *_manager.blocks[size_t(k)];
        block.visitElement(TextPosition{0}, TextPosition{block.length()}, visitor);
    }
    end.block->visitElement(TextPosition{0}, *end.textPosition, visitor);
}

// Text input -----------------------------------------------------------------

void ZoltEditController::onSystemInputText(const TextEditingValue &value, const std::optional<TextRange> &replacedRange)
{
    // Input with a line break that equals the clipboard's text is taken as a paste sent through
    // the input method. It goes to paste, which can use the clipboard's HTML, and not to
    // onInputText.
    if (value.text.contains(QLatin1Char('\n'))) {
        const auto clip = _clipboard ? _clipboard->text() : std::nullopt;
        if (clip && *clip == value.text) {
            startDetached(paste());
            return;
        }
    } else if (replacedRange && !_selectState.hasSelect()) {
        const auto &caret = _cursor.cursorPosition();
        if (caret && caret->block && caret->textPosition) {
            // The replaced range is turned into a selection of the same length that ends at the
            // caret, and onInputText then runs with it in place. With the caret at 10 and a range
            // of 4 to 7, the selection is 7 to 10. The start does not go below 0.
            const qint64 from = caret->textPosition->offset + replacedRange->start - replacedRange->end;
            CursorPosition start = caret->block->getCursorPosition(TextPosition{std::max<qint64>(from, 0)});
            fillGeometry(start);
            const CursorPosition end = *caret;
            _selectState.setStart(start);
            _selectState.setEnd(end);
        }
    }
    onInputText(value);
}

void ZoltEditController::onInputComposingBase(const TextEditingValue &value)
{
    // Each composing update replaces the one before: the selection goes first, then the earlier
    // composing text, then the new text is put in. If "n" was composed and "ni" arrives, the "n"
    // is deleted and "ni" inserted.
    if (_selectState.hasSelect())
        deleteSelectRange();
    deleteComposing();
    if (const auto &caret = _cursor.cursorPosition(); caret && caret->block)
        caret->block->inputText(value.text);
    // Stored after deleteComposing, which uses the stored value's length to know how much old text
    // to take out. Stored earlier, the new length would be deleted instead.
    _inputManager.composingValue = value;
    _selectState.clearSelect();
    updateInputMethodWindowPosition();
}

void ZoltEditController::deleteComposingBase()
{
    const qint64 n = _inputManager.composingValue ? _inputManager.composingValue->text.size() : 0;
    if (n <= 0)
        return;
    const auto &caret = _cursor.cursorPosition();
    const qint64 o = caret && caret->textPosition ? caret->textPosition->offset : 0;
    // The composing text is taken to end at the caret. With the caret at 8 and 3 characters
    // composed, 5 to 8 is deleted and the caret goes to 5. With fewer characters before the caret
    // nothing is deleted, but the composing value is dropped all the same.
    if (o >= n && caret && caret->block) {
        const ZoltBlockPtr block = caret->block;
        block->deleteRange(TextPosition{o - n}, TextPosition{o});
        layoutCurrentBlock(*block);
        // The qualified name calls this class's updateCursor directly, with no virtual dispatch.
        ZoltEditController::updateCursor(block->getCursorPosition(TextPosition{o - n}), true, false);
    }
    _inputManager.composingValue.reset();
}

std::optional<QRectF> ZoltEditController::getComposingRect() const
{
    const qint64 n = _inputManager.composingValue ? _inputManager.composingValue->text.size() : 0;
    const auto &caret = _cursor.cursorPosition();
    const qint64 o = caret && caret->textPosition ? caret->textPosition->offset : 0;
    if (!caret || !caret->block)
        return std::nullopt;
    // The composing text is the n characters before the caret, limited to the block's start. The
    // result is in the block's own coordinates; updateInputMethodWindowPosition shifts it to the
    // view.
    const qint64 b = std::max<qint64>(o - n, 0);
    const auto boxes = caret->block->getBoxesForSelection(b, b + n);
    if (boxes.empty())
        return std::nullopt;
    const QRectF r = caret->rect.value_or(QRectF());
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    for (const auto &box : boxes) {
        // The union starts from the caret's rectangle. An infinite edge would win or spoil the min
        // and max, so the box's edge replaces it.
        left = std::isinf(left) ? box.rect.left() : std::min(left, box.rect.left());
        top = std::isinf(top) ? box.rect.top() : std::min(top, box.rect.top());
        right = std::isinf(right) ? box.rect.right() : std::max(right, box.rect.right());
        bottom = std::isinf(bottom) ? box.rect.bottom() : std::max(bottom, box.rect.bottom());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

void ZoltEditController::updateInputMethodWindowPosition()
{
    const std::optional<CursorPosition> anchor = _selectState.hasSelectRange() ? _selectState.realStart()
                                                                               : _cursor.cursorPosition();
    if (!anchor || !anchor->block)
        return;
    const qint64 n = _inputManager.composingValue ? _inputManager.composingValue->text.size() : 0;
    // Steps back over the composing text, so the reported caret stays where composing began and
    // does not move with each letter: caret 8 with 3 composed characters gives offset 5.
    const qint64 o = std::max<qint64>((anchor->textPosition ? anchor->textPosition->offset : 0) - n, 0);
    QRectF caretRect = anchor->block->getCursorRect(TextPosition{o});
    const QMarginsF p = padding();
    // Takes block coordinates to the surface: padding, the block's top less the scroll offset, and
    // the offset that centres the column. A block top of 900 at scroll 700 with top padding 20
    // adds 220 to y, before the content offset. Both rectangles need the same shift.
    const QPointF shift = QPointF(p.left(), anchor->block->top - scrollOffset() + p.top()) + viewport().contentOffset();
    caretRect.translate(shift);
    std::optional<QRectF> composing = getComposingRect();
    if (composing)
        composing->translate(shift);
    _inputManager.updateInputPosition(QSizeF(blockMaxWidth(), viewport().height()), caretRect, composing);
}

std::vector<ZoltBlockPtr> ZoltEditController::parseTextToBlock(const QString &text)
{
    QString clean = text;
    // Without this, each line of text with CRLF endings would keep a trailing carriage return.
    clean.remove(QLatin1Char('\r'));
    std::vector<ZoltBlockPtr> out;
    // Empty parts are kept, so a blank line becomes an empty text block, and an empty string still
    // gives one block.
    for (const QString &line : clean.split(QLatin1Char('\n'))) {
        TextElementInit init;
        init.text = line;
        out.push_back(createZoltBlock(*this, PryxTextElement::make(init)));
    }
    return out;
}

namespace {

// A picture among pasted blocks: an image block, an image cell, an image run in a line.
bool holdsPicture(const ZoltBlock &block)
{
    if (block.asImage())
        return true;
    if (const TableBlock *table = block.asTable()) {
        // Cells are blocks too, so the same test is applied to each. A cell slot may be null and
        // is then skipped.
        for (const auto &row : table->cells)
            for (const auto &cell : row)
                if (cell && holdsPicture(*cell))
                    return true;
        return false;
    }
    const TextBlock *text = block.asText();
    if (!text || !text->textElement->children)
        return false;
    const auto &runs = *text->textElement->children;
    return std::any_of(runs.begin(), runs.end(),
                       [](const auto &run) { return run->itemType == QLatin1String("image"); });
}

} // namespace

void ZoltEditController::sayWhenPicturesStayOutOfCode(const std::vector<ZoltBlockPtr> &blocks)
{
    // Has to be asked before insertContent, which takes the blocks and may move the caret; both
    // callers in paste keep that order.
    if (caretInCode() && std::any_of(blocks.begin(), blocks.end(), [](const auto &b) { return b && holdsPicture(*b); }))
        showToast(pictureNotInCodeToast);
}

QCoro::Task<void> ZoltEditController::paste(PasteOptions options)
{
    if (!_clipboard)
        co_return;
    const std::optional<QString> html = _clipboard->html();
    const std::optional<QString> text = _clipboard->text();
    // The choices are tried in a fixed order: forced plain text, Markdown, HTML, plain text, and
    // last an image. Each of the first four ends with co_return, so one paste uses one form of the
    // clipboard's content.
    if (options.pasteText) {
        insertContent({}, text.value_or(QString()));
        record();
        co_return;
    }
    if (options.pasteMarkdown) {
        // Taken before the await, because afterwards even reading a member would be invalid if the
        // controller was destroyed while the parser ran.
        const std::weak_ptr<int> alive = _lifetime;
        static NoAssetImports noImports;
        // The cast gives null when there is no asset manager or when it cannot import; noImports
        // then takes its place.
        auto *importer = dynamic_cast<ZoltAssetsImporter *>(_assets);
        QStringList cuts;
        const auto elements = co_await parseMarkdown(importer ? *importer : noImports, text.value_or(QString()),
                                                     QString(), HtmlOrigin::pastedText(), &cuts);
        if (alive.expired())
            co_return;
        for (const QString &cut : cuts)
            showToast(cut);
        std::vector<ZoltBlockPtr> blocks;
        for (const auto &element : elements)
            blocks.push_back(createZoltBlock(*this, element));
        sayWhenPicturesStayOutOfCode(blocks);
        insertContent(std::move(blocks), {});
        record();
        co_return;
    }
    // With pasteHtml set, the clipboard's plain text is itself read as HTML source; otherwise its
    // HTML form is used, if it has one.
    const std::optional<QString> source = options.pasteHtml ? text : html;
    if (source) {
        const std::weak_ptr<int> alive = _lifetime;
        static NoAssetImports noImports;
        auto *importer = dynamic_cast<ZoltAssetsImporter *>(_assets);
        CopyService &service = copyService();
        // The elements are imported off this thread; the blocks are made
        // only once the controller is known to be alive.
        QStringList cuts;
        PastedBlocks pasted = co_await parseHtmlPasteBlocks(service, importer ? *importer : noImports, *source,
                                                            HtmlOrigin::clipboard(_clipboard->localFiles()), &cuts);
        if (alive.expired())
            co_return;
        for (const QString &cut : cuts)
            showToast(cut);
        std::vector<ZoltBlockPtr> blocks = pastedBlocks(*this, pasted);
        // Empty blocks are trimmed from both ends, while those between filled blocks stay. If all
        // were empty, insertContent gets no blocks and just the plain text.
        while (!blocks.empty() && blocks.front()->isEmpty())
            blocks.erase(blocks.begin());
        while (!blocks.empty() && blocks.back()->isEmpty())
            blocks.pop_back();
        sayWhenPicturesStayOutOfCode(blocks);
        insertContent(std::move(blocks), text.value_or(QString()));
        record();
        requestFocus();
        co_return;
    }
    if (text) {
        insertContent({}, *text);
        record();
        co_return;
    }
    // Neither HTML nor text: a copied image becomes an image block.
    if (!isMobile())
        if (std::optional<QByteArray> image = _clipboard->image())
            co_await pasteImage(std::move(*image));
}

// Typing shortcuts -------------------------------------------------------------

std::optional<std::pair<CursorPosition, QString>> ZoltEditController::caretTextForShortcut() const
{
    const auto &caret = _cursor.cursorPosition();
    if (!caret || !caret->block || !caret->textPosition)
        return std::nullopt;
    if (!caret->block->asText())
        return std::nullopt;
    // Returns copies of the caret and the text, so both stay usable after removePrefix has changed
    // the block and moved the live caret.
    return std::make_pair(*caret, caret->block->element()->getText());
}

void ZoltEditController::removePrefix(const CursorPosition &caret, qint64 length)
{
    // Removes the typed marker by selecting it and deleting the selection. The indices are copied
    // over because setSelection stores positions without filling them in.
    CursorPosition start = caret.block->getCursorPosition(TextPosition{0});
    CursorPosition end = caret.block->getCursorPosition(TextPosition{length});
    start.blockIndex = caret.blockIndex;
    end.blockIndex = caret.blockIndex;
    setSelection(start, end);
    deleteSelectRange();
}

void ZoltEditController::replaceWithTitleCheck()
{
    const auto found = caretTextForShortcut();
    if (!found)
        return;
    const auto &[caret, s] = *found;
    const qint64 o = caret.textPosition->offset;
    qint64 n = 0;
    // Counts the leading marks, which give the heading level. The shortcut fires only with the
    // caret right after the space: "## " with the caret at 3 gives n = 2, three characters are
    // removed and the level is 2. Text after the caret does not matter.
    while (n < s.size() && s[n] == QLatin1Char('#'))
        ++n;
    // The size test comes before s[n], so a line made only of marks is not read past its end.
    if (n == 0 || n >= s.size() || s[n] != QLatin1Char(' ') || o != n + 1)
        return;
    removePrefix(caret, n + 1);
    setTextLevel(n);
}

void ZoltEditController::replaceWithLiCheck()
{
    const auto found = caretTextForShortcut();
    if (!found)
        return;
    const auto &[caret, s] = *found;
    const qint64 o = caret.textPosition->offset;
    // A line that starts with a dash cannot match the numbered form, so this branch returns either
    // way. "- " with the caret at 2 makes an "li" block; below, "1. " with the caret at 3 makes
    // "oli", while "2. " matches nothing.
    if (s.startsWith(QLatin1Char('-'))) {
        if (s.size() >= 2 && o == 2 && s[1] == QLatin1Char(' ')) {
            removePrefix(caret, 2);
            setItemType(QStringLiteral("li"));
        }
        return;
    }
    if (s.startsWith(QLatin1String("1.")) && o == 3 && s.size() > 2 && s[2] == QLatin1Char(' ')) {
        removePrefix(caret, 3);
        setItemType(QStringLiteral("oli"));
    }
}

void ZoltEditController::replaceWithQuoteCheck()
{
    const auto found = caretTextForShortcut();
    if (!found)
        return;
    const auto &[caret, s] = *found;
    const qint64 o = caret.textPosition->offset;
    // Fires just as the space is typed after the mark: with the caret further on, a line that
    // begins the same way is left alone.
    if (s.size() > 1 && o == 2 && s[0] == QLatin1Char('>') && s[1] == QLatin1Char(' ')) {
        removePrefix(caret, 2);
        changeTextToQuote();
    }
}

bool ZoltEditController::replaceWithCodeCheck()
{
    const auto found = caretTextForShortcut();
    if (!found)
        return false;
    const auto &[caret, s] = *found;
    // The caret must be at the end and the line may hold nothing but the fence and a language
    // name, because the whole line is deleted below.
    if (s.size() < 3 || caret.textPosition->offset != s.size())
        return false;
    // Some input methods type "·" for the backquote key.
    if (!s.startsWith(QLatin1String("```")) && !s.startsWith(QStringLiteral("···")))
        return false;
    // Either fence is three UTF-16 units, so the same cut works for both. "```cpp" gives "cpp" and
    // a bare fence gives an empty language.
    const QString language = s.mid(3);
    for (const QChar ch : language) {
        // isLetterOrNumber also accepts letters of other scripts, hence the separate ASCII test. A
        // name such as "c++" is refused because of its plus signs, and the line stays text.
        if (ch.unicode() > 0x7F || !ch.isLetterOrNumber())
            return false;
    }
    removePrefix(caret, s.size());
    toggleCode(language);
    // True tells the caller that the line was consumed; each refusal above returns false with the
    // block untouched.
    return true;
}

} // namespace editor
