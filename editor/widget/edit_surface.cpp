/*
 * Shows an editor's document in a widget and turns Qt's input events into calls on a controller.
 * Typed text, pointer, wheel, focus and drops go to the controller; a paint lays the document out,
 * draws it and afterwards places the child widgets that float over it, such as the link bar and
 * the image frames. Calls that need the richer controller type go through `_ysController`, a cast
 * of the same pointer that is null for other controllers. Without a controller the surface paints
 * its own `manager`, `selection` and `cursor` instead.
 */
#include "editor/widget/edit_surface.h"
#include "editor/widget/edit_surface_accessible.h"
#include "editor/widget/float_tool.h"

#include "editor/block/block_factory.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/table/table_toolbar.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/edit_controller.h"
#include "editor/utils/table_utils.h"
#include "editor/widget/drag_resize_container.h"
#include "editor/widget/menu_utils.h"
#include "editor/widget/move_gesture_widget.h"

#include "ui_kit/popup/drop_menu_widget.h"
#include "ui_kit/popup/popup_overlay.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include <QPalette>
#include <algorithm>

namespace editor {

namespace {

// The platform input method as seen from one surface.
class WidgetInputConnection final : public InputConnection
{
public:
    explicit WidgetInputConnection(QWidget *widget) : _widget(widget) {}
    // The rectangle is not stored: the platform fetches the current one through
    // inputMethodQuery(), so telling it that something changed is enough.
    void setCaretRect(const QRectF &) override { update(); }
    void setComposingRect(const QRectF &) override { update(); }
    void setEditableSizeAndTransform(const QSizeF &, const std::optional<QTransform> &) override { update(); }
    // The application has one input method, shared by all widgets. Each action here asks this
    // first, so that a surface without the focus does not hide or reset the input of another one.
    bool isCurrent() const override { return _widget && QGuiApplication::focusObject() == _widget; }
    void show() override
    {
        if (isCurrent())
            QGuiApplication::inputMethod()->show();
    }
    void close() override
    {
        if (isCurrent()) {
            QGuiApplication::inputMethod()->reset();
            QGuiApplication::inputMethod()->hide();
        }
    }
    void clearEditingState() override
    {
        if (isCurrent())
            QGuiApplication::inputMethod()->update(Qt::ImSurroundingText | Qt::ImCursorPosition);
    }

private:
    void update()
    {
        if (isCurrent())
            QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    }
    QPointer<QWidget> _widget;
};

} // namespace

EditSurface::EditSurface(QWidget *parent)
    : QWidget(parent), _connection(std::make_unique<WidgetInputConnection>(this)), _control([this](bool) { update(); })
{
    // Both paths of paintEvent() fill the whole rectangle, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves arrive only while a button is down, and the cursor shape could not
    // follow handles and check boxes.
    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    // About one frame; painting restarts it while the caret still eases.
    _caretFrames.setSingleShot(true);
    _caretFrames.setInterval(16);
    // Repaints just the strip that paintController() noted for the caret, not the whole document.
    connect(&_caretFrames, &QTimer::timeout, this, [this] { update(_caretDirty); });
    setAcceptDrops(true);
    EditSurfaceAccessible::installFactory();
}

EditSurface::~EditSurface()
{
    // The timer's callback captures `this`, so it is cancelled before the members go.
    stopLongPress();
    if (_controller)
        _controller->onWidgetDispose();
}

bool EditScrollPhysics::shouldAcceptUserOffset() const
{
    // A selection handle being dragged takes precedence over scrolling by the user.
    return !controller.isSelectHandleDragging();
}

void EditSurface::setController(ZoltEditController *controller)
{
    if (controller == _controller)
        return;
    // The card's buttons act on the controller it was built for.
    delete _floatTool;
    delete _linkBar;
    if (_controller) {
        _controller->onWidgetDispose();
        // The callback captures this surface, so the old controller must not keep it.
        _controller->inputManager().attach = nullptr;
    }
    _controller = controller;
    // Null for a controller of another type; shortcuts, typing by key events, the context menu and
    // the floating tools then stay off.
    _ysController = dynamic_cast<YsEditController *>(controller);
    // The caret's easing belongs to one controller.
    _caretAnimation.reset();
    // The painted caret and a handle drag still under way refer to the old controller and would be
    // misread with the new one.
    _paintedCaret.reset();
    _handleIsStart.reset();
    stopLongPress();
    if (_controller) {
        // Lends out the connection; the surface keeps owning it.
        _controller->inputManager().attach = [this] { return _connection.get(); };
        _controller->onWidgetInitState(this);
        // No focus event tells an editor given to a surface that already has the keyboard.
        if (hasFocus())
            _controller->onFocusChanged(true);
    }
    update();
}

std::optional<QRectF> EditSurface::caretRectInView() const
{
    if (!_controller)
        return std::nullopt;
    const auto &caret = _controller->cursorState().cursorPosition();
    if (!caret || !caret->block || !caret->textPosition)
        return std::nullopt;
    const QMarginsF pad = _controller->padding();
    // Turns the block's own coordinates into those of the surface. A block with top 300, at a
    // scroll offset of 250 and a top padding of 10, has its origin at y = 60.
    return caret->block->getCursorRect(*caret->textPosition)
        .translated(pad.left() + _controller->viewport().floatOffsetX(),
                    caret->block->top - _controller->scrollOffset() + pad.top());
}

QVariant EditSurface::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled: return _controller && _controller->isEditable();
    // Without a caret the platform gets an empty rectangle.
    case Qt::ImCursorRectangle: return caretRectInView().value_or(QRectF()).toRect();
    // The input method only ever sees the text being composed.
    case Qt::ImSurroundingText:
    case Qt::ImCurrentSelection:
    case Qt::ImTextBeforeCursor:
    case Qt::ImTextAfterCursor: return QString();
    case Qt::ImCursorPosition:
    // 0 is the only position that fits the empty text reported above.
    case Qt::ImAnchorPosition: return 0;
    case Qt::ImHints: return int(Qt::ImhMultiLine | Qt::ImhNoPredictiveText);
    case Qt::ImEnterKeyType: return int(Qt::EnterKeyReturn);
    default: return QWidget::inputMethodQuery(query);
    }
}

void EditSurface::inputMethodEvent(QInputMethodEvent *event)
{
    if (!_controller || !_controller->isEditable()) {
        event->ignore();
        return;
    }
    InputManager &input = _controller->inputManager();
    const QString preedit = event->preeditString();
    // One event can carry both a commit and a new preedit text. The commit is applied first,
    // without a composing range, and the preedit below then starts the next composition.
    if (!event->commitString().isEmpty()) {
        input.updateEditingValue(TextEditingValue{event->commitString(),
                                                  TextRange{event->commitString().size(), event->commitString().size()},
                                                  std::nullopt});
    } else if (preedit.isEmpty()) {
        // The composition was cancelled: its text leaves the document.
        if (input.hasComposing())
            _controller->deleteComposing();
    }
    // The whole preedit text is the composing range and the caret stands at its end: for "ni" the
    // selection is 2 to 2 and the composition 0 to 2.
    if (!preedit.isEmpty())
        input.updateEditingValue(
            TextEditingValue{preedit, TextRange{preedit.size(), preedit.size()}, TextRange{0, preedit.size()}});
    event->accept();
    update();
}

void EditSurface::onKey(QKeyEvent *event)
{
    auto *controller = _ysController;
    if (!controller) {
        event->ignore();
        return;
    }
    // A matching action runs from within the callback; commands that need a dialog or other
    // interface come back through openCommand().
    lastKeyResult = HotKeyUtils::onKeyEvent(*event, *controller, hasFocus(),
                                            [this, controller](const HotKeyAction &action, Qt::KeyboardModifiers m) {
        HotKeyUtils::run(action, m, *controller, [this](HotKeyCommand command) { openCommand(command); });
    });
    // Typing gets its chance only after the shortcuts, so a key that is bound to an action inserts
    // no text.
    if (*lastKeyResult == KeyResult::ignored && commitTypedText(*event)) {
        lastKeyResult = KeyResult::handled;
        event->accept();
        return;
    }
    // Skipped keys stay with this widget; the platform input method has
    // already seen them.
    event->setAccepted(*lastKeyResult != KeyResult::ignored);
}

// Without an input method (X11 without one, Windows, most macOS typing) the
// platform sends plain typing as key events only.
bool EditSurface::commitTypedText(const QKeyEvent &event)
{
    // Key releases reach this method as well and can carry the same text, so only presses may
    // insert it.
    if (event.type() != QEvent::KeyPress || !_controller->isEditable() || !hasFocus())
        return false;
    // Ctrl or Cmd with a key is a command even when no shortcut matched;
    // Ctrl+Alt is AltGr on Windows and types.
    const Qt::KeyboardModifiers m = event.modifiers();
    if (m.testFlag(Qt::MetaModifier) || (m.testFlag(Qt::ControlModifier) && !m.testFlag(Qt::AltModifier)))
        return false;
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    // A single control character rejects the whole text, which keeps Backspace and Return from
    // inserting "\b" or "\r". Surrogates have to be let through by name: a character beyond the
    // basic plane arrives as two QChars, and neither half counts as printable.
    for (const QChar c : text) {
        if (!c.isPrint() && !c.isSurrogate())
            return false;
    }
    // Takes the same way as a commit from the input method, with the caret behind the text and no
    // composing range.
    _controller->inputManager().updateEditingValue(
        TextEditingValue{text, TextRange{text.size(), text.size()}, std::nullopt});
    update();
    return true;
}

void EditSurface::keyPressEvent(QKeyEvent *event)
{
    // Tab indents here; Control with it leaves the editor for the window's
    // next or previous control, as Qt's own text areas are left.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && event->modifiers().testFlag(Qt::ControlModifier)) {
        // True moves forwards; Backtab or Shift turns the direction round.
        QWidget::focusNextPrevChild(
            !(event->key() == Qt::Key_Backtab || event->modifiers().testFlag(Qt::ShiftModifier)));
        return;
    }
    onKey(event);
}

void EditSurface::keyReleaseEvent(QKeyEvent *event)
{
    onKey(event);
}

void EditSurface::onPointer(PointerKind kind, const QPointF &position, Qt::MouseButtons buttons)
{
    if (!_controller)
        return;
    // Qt's button bits are the editor's: 1 primary, 2 secondary, 4 middle.
    const int bits = int(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
    // Takes out the horizontal shift that paintController() adds with translate(). Padding and
    // vertical scrolling are still contained in the position.
    _controller->onMouseEvent(PointerEvent{kind, position - QPointF(_controller->viewport().floatOffsetX(), 0), bits});
}

std::optional<SelectHandle> EditSurface::handleAt(const QPointF &position) const
{
    if (!_controller)
        return std::nullopt;
    // The boxes come without the horizontal shift, so it is added here just as it is when they are
    // painted. Where two handles overlap, the first one in the list wins.
    for (const auto &handle : _controller->buildDragSelectHandles())
        if (handle.box.translated(_controller->viewport().floatOffsetX(), 0).contains(position))
            return handle;
    return std::nullopt;
}

void EditSurface::startLongPress(const QPointF &position)
{
    // A new press starts the wait afresh, so at most one timer runs.
    stopLongPress();
    _longPressAt = position;
    _longPress = longPressTimerFactory(longPressMs, [this] {
        // Fires once; the timer is dropped at the next press or release,
        // outside its own tick.
        if (_longPress)
            _longPress->cancel();
        if (_controller)
            _controller->onLongPress();
        update();
    });
}

void EditSurface::stopLongPress()
{
    if (_longPress)
        _longPress->cancel();
    _longPress.reset();
}

// Finds the visible table whose box contains a point of the surface. `local` receives the point
// relative to the table's top left corner; it may be null, and it stays untouched when no table is
// hit.
TableBlock *EditSurface::tableAt(const QPointF &point, QPointF *local) const
{
    if (!_controller)
        return nullptr;
    const QMarginsF pad = _controller->padding();
    for (const auto &block : _controller->blockManager().visibleBlocks) {
        auto *table = TableBlock::of(block.get());
        if (!table)
            continue;
        const QPointF origin(pad.left() + _controller->viewport().floatOffsetX(),
                             table->top - _controller->scrollOffset() + pad.top());
        if (QRectF(origin, QSizeF(table->width(), table->height())).contains(point)) {
            if (local)
                *local = point - origin;
            return table;
        }
    }
    return nullptr;
}

// `which` is the number of an `ImageBlock::ToolbarButton`. Looks at images that are blocks of
// their own and at those in table cells. `button` may be null and is written only on a hit, in
// surface coordinates, which is the form showImageMenu() expects.
ImageBlock *EditSurface::imageToolAt(const QPointF &point, int which, QRectF *button) const
{
    if (!_controller)
        return nullptr;
    const QPointF shift(_controller->viewport().floatOffsetX(), 0);
    const auto hit = [&](ImageBlock *image, const QPointF &origin) -> ImageBlock * {
        // An image that reports no rectangle for this button cannot be hit.
        const auto rect = image ? image->toolbarButtonRect(ImageBlock::ToolbarButton(which)) : std::nullopt;
        if (!rect || !rect->translated(origin + shift).contains(point))
            return nullptr;
        if (button)
            *button = rect->translated(origin + shift);
        return image;
    };
    for (const auto &block : _controller->blockManager().visibleBlocks) {
        if (auto *found = hit(block->asImage(), QPointF()))
            return found;
        // A cell's toolbar is drawn at the cell's place in the table.
        if (auto *table = TableBlock::of(block.get()))
            for (qint64 r = 0; r < table->rowCount(); ++r)
                for (qint64 c = 0; c < qint64(table->cells[size_t(r)].size()); ++c)
                    if (auto *found = hit(table->getCell(r, c) ? table->getCell(r, c)->asImage() : nullptr,
                                          table->cellContentOrigin(r, c)))
                        return found;
    }
    return nullptr;
}

DragResizeContainer *EditSurface::imageFrame(const ImageBlock &image) const
{
    for (const auto &[block, frame] : _imageFrames)
        if (block == &image)
            return frame;
    return nullptr;
}

// Works in three steps: collect the images that want a frame, retire the frames of all others,
// then create or adjust one frame for each collected image. It is queued by every paint with a
// controller, so a frame that already fits should cost next to nothing.
void EditSurface::updateImageFrames()
{
    // Where each image in view wants its frame: the image box with its
    // padding, in surface coordinates.
    std::vector<std::pair<ImageBlock *, QRect>> wanted;
    auto *c = _ysController;
    // With a read-only document nothing is collected, and the steps below take away the frames
    // that exist.
    if (c && c->isEditable()) {
        const QMarginsF pad = c->padding();
        const QPointF shift(pad.left() + c->viewport().floatOffsetX(), pad.top() - c->scrollOffset());
        const QRectF view(rect());
        const auto want = [&](ImageBlock *image, const QPointF &origin, const std::optional<QRectF> &within) {
            if (image->deleted || image->showWidth <= 0 || image->showHeight <= 0)
                return;
            // The padding counts on both sides: with a padding of p, an image of 100 x 50 gets a
            // box of 100 + 2p by 50 + 2p.
            const QRectF box(origin + image->imageOrigin(),
                             QSizeF(image->showWidth, image->showHeight) + QSizeF(2, 2) * ImageBlock::imagePadding);
            // A cell scrolled partly out of its table shows no frame over
            // its neighbours.
            if (!box.intersects(view) || (within && !within->contains(box)))
                return;
            wanted.emplace_back(image, box.toRect());
        };
        for (const auto &block : c->blockManager().visibleBlocks) {
            const QPointF origin = shift + QPointF(0, block->top);
            if (ImageBlock *image = block->asImage()) {
                want(image, origin, std::nullopt);
                continue;
            }
            TableBlock *table = TableBlock::of(block.get());
            if (!table)
                continue;
            // The table's own box, against which the images in its cells are tested.
            const QRectF band(origin, QSizeF(table->width(), table->height()));
            // Only the rows in view: a pasted table has thousands.
            double rowTop = origin.y() + TableBlock::topMargin;
            // Bounded by both counts, because the height of each row is read from `rowHeights`.
            for (qint64 r = 0; r < table->rowCount() && r < qint64(table->rowHeights.size()); ++r) {
                const double h = table->rowHeights[size_t(r)];
                const auto &row = table->cells[size_t(r)];
                if (rowTop + h >= 0 && rowTop <= view.bottom())
                    for (size_t col = 0; col < row.size(); ++col)
                        if (ImageTableCell *image = ImageTableCell::of(row[col].get()))
                            want(image, shift + table->cellContentOrigin(r, qint64(col)), band);
                // Rows out of view are added too, as the place of each later row depends on the
                // sum.
                rowTop += h;
            }
        }
    }
    // Frames whose image left the view go; the others follow their image.
    std::vector<std::pair<ImageBlock *, QPointer<DragResizeContainer>>> kept;
    for (auto &entry : _imageFrames) {
        ImageBlock *image = entry.first;
        const QPointer<DragResizeContainer> &frame = entry.second;
        // The frame pointer turns null when Qt has deleted the widget. Such an entry is dropped
        // here, and the last step builds a new frame if the image still wants one.
        const bool stays = frame && std::any_of(wanted.begin(), wanted.end(), [image](const auto &w) {
                               return w.first == image;
                           });
        if (stays) {
            kept.emplace_back(image, frame);
        } else if (frame) {
            // Later: the frame may be inside its own handle's event.
            frame->hide();
            frame->deleteLater();
        }
    }
    _imageFrames = std::move(kept);
    for (const auto &[image, box] : wanted) {
        DragResizeContainer *frame = imageFrame(*image);
        if (!frame) {
            // An empty widget that only gives the frame its inner size; the picture itself is
            // painted by the surface underneath.
            auto *stand = new QWidget;
            stand->setAttribute(Qt::WA_TransparentForMouseEvents);
            QPointer<EditSurface> self = this;
            ImageBlock *target = image;
            // `target` is a plain pointer and can outlive its block. The callbacks ask this before
            // they use it, and the surface and its controller are tested before the block list is
            // searched.
            const auto alive = [self, target] {
                return self && self->_controller && isShownBlock(self->_controller->blockManager(), target);
            };
            frame = new DragResizeContainer(
                stand, 2 * ImageBlock::imagePadding,
                [self, target, alive](double dx, double dy) {
                // The blocks may have been rebuilt meanwhile.
                if (!alive() || !target->dragImageSize(dx, dy))
                    return;
                // The frame is looked up again rather than captured, and its child takes the size
                // that the image settled on, which need not be the one the drag asked for.
                if (DragResizeContainer *own = self->imageFrame(*target); own && own->child())
                    own->child()->resize(QSizeF(target->showWidth, target->showHeight).toSize());
                self->update();
                },
                this);
            frame->onResizeEnd = [target, alive] {
                if (alive())
                    target->endImageSizeDrag();
            };
            // Presses within the frame then reach the surface, so the image and its toolbar still
            // react to them.
            frame->childPassesPointer = true;
            // value() yields an empty name instead of failing when there is no such entry.
            frame->setAccessibleName(ImageBlock::menuEntries().value(3));
            for (auto *handle : frame->findChildren<MoveGestureWidget *>())
                handle->setAccessibleName(frame->accessibleName());
            _imageFrames.emplace_back(image, frame);
        }
        // Takes off the padding that was added when the box was collected.
        const QSize inner = box.size() - QSize(2, 2) * int(ImageBlock::imagePadding);
        const bool marked = image->isFocusBlock() || image->isSelected();
        // Adjusts the frame only on a difference. As this follows every paint, an unconditional
        // update() could keep the surface repainting without end.
        if (frame->child()->size() != inner || frame->paintHandles != marked || frame->size() != box.size()) {
            frame->child()->resize(inner);
            frame->paintHandles = marked;
            frame->relayout();
            frame->update();
        }
        frame->move(box.topLeft());
        frame->show();
    }
}

// Opens the menu at the button's rectangle, given in surface coordinates. The entries hold the
// image as a plain pointer, since the menu can stay open while the document changes.
void EditSurface::showImageMenu(ImageBlock &image, const QRectF &button)
{
    QPointer<EditSurface> self = this;
    ImageBlock *target = &image;
    std::vector<ui_kit::DropMenu> menus;
    const QStringList entries = ImageBlock::menuEntries();
    for (int i = 0; i < entries.size(); ++i) {
        ui_kit::DropMenu entry;
        entry.text = entries[i];
        entry.onTap = [self, target, i](QWidget *context) {
            // Comes before the test below, so the menu closes even when the image is gone.
            ui_kit::hideDropMenu(context, ui_kit::PopupKit::editor());
            // The blocks may have been rebuilt while the menu was open.
            if (!self || !self->_controller || !isShownBlock(self->_controller->blockManager(), target))
                return;
            // The entry is known by its position alone, so runMenuEntry() and menuEntries() have
            // to agree on the order.
            target->runMenuEntry(i, self);
        };
        menus.push_back(std::move(entry));
    }
    ui_kit::PopupOverlay *overlay = ui_kit::PopupOverlay::nearest(this);
    // The place of the surface within the overlay, found by measuring both against their windows.
    // It moves the button's rectangle from surface to overlay coordinates.
    const QPointF origin = QPointF(mapTo(window(), QPoint(0, 0)))
                           - QPointF(overlay->mapTo(overlay->window(), QPoint(0, 0)));
    auto *popup = ui_kit::showEditorMouseDropMenu(this, button.translated(origin + QPointF(-14, 0)), std::move(menus));
    if (popup)
        connect(popup, &ui_kit::PopupWindowWidget::closed, this, [self] {
            if (self && self->_controller)
                self->_controller->requestFocus();
        });
}

// A handler set by the host receives every command, the table command included. Without one only
// the table command has an effect here, and only with a controller of the richer type.
void EditSurface::openCommand(HotKeyCommand command)
{
    if (onOpenCommand) {
        onOpenCommand(command);
        return;
    }
    // The add-table dialog is the editor's own; a page need not provide it.
    if (auto *controller = _ysController; controller && command == HotKeyCommand::table)
        ZoltEditController::startDetached(TableUtils::showAddTableDialog(*controller));
}

TableToolBar *EditSurface::tableTool() const
{
    return qobject_cast<TableToolBar *>(_tableTool.data());
}

void EditSurface::updateTableTool()
{
    auto *c = _ysController;
    TableBlock *table = c ? TableToolBar::targetTable(*c) : nullptr;
    if (!table) {
        delete _tableTool;
        return;
    }
    // The bar is bound to one table, so a different target needs a new bar; for the same table it
    // is only moved.
    if (!tableTool() || tableTool()->table() != table) {
        delete _tableTool;
        _tableTool = new TableToolBar(*c, *table, this);
    }
    _tableTool->setGeometry(TableToolBar::geometryFor(*c, *table));
    _tableTool->show();
}

// The order of the tests decides who gets a left press: a selection handle, then the image
// toolbar, then a table's scroll bar, and last the text. Each of the first three returns early, so
// that press neither moves the caret nor starts a long press.
void EditSurface::mousePressEvent(QMouseEvent *event)
{
    // A handle takes its presses; the text under it does not see them.
    if (event->button() == Qt::LeftButton) {
        if (const auto handle = handleAt(event->position())) {
            _handleIsStart = handle->isStart;
            // The handle's corner at the time of the press, in surface coordinates. Later moves
            // are measured from this fixed point, although the handle itself travels with the
            // selection.
            _handleOrigin = handle->box.topLeft() + QPointF(_controller->viewport().floatOffsetX(), 0);
            _controller->onSelectHandleDown(handle->isStart, event->position() - _handleOrigin);
            update();
            return;
        }
    }
    // The image toolbar's "more" icon opens the image menu, its "i" the
    // image's information, its eye the host's viewer.
    if (QRectF button; event->button() == Qt::LeftButton) {
        if (ImageBlock *image = imageToolAt(event->position(), int(ImageBlock::ToolbarButton::more), &button)) {
            showImageMenu(*image, button);
            return;
        }
        if (ImageBlock *image = imageToolAt(event->position(), int(ImageBlock::ToolbarButton::info))) {
            image->showImageInfo(this);
            return;
        }
        if (ImageBlock *image = imageToolAt(event->position(), int(ImageBlock::ToolbarButton::preview))) {
            // The press is used up even when no viewer is set, so it does not reach the text under
            // the icon.
            if (onPreviewImages) {
                const auto [files, index] = image->previewImages();
                onPreviewImages(files, index);
            }
            return;
        }
    }
    // Dragging a table's scroll bar scrolls it and selects no text.
    QPointF local;
    if (TableBlock *table = tableAt(event->position(), &local);
        table && event->button() == Qt::LeftButton && table->isOnScrollBar(local)) {
        _scrollingTable = table;
        _scrollDragX = event->position().x();
        return;
    }
    onPointer(PointerKind::press, event->position(), event->buttons());
    // Only the left button on its own starts the wait; a second button joining it cancels the long
    // press.
    if (event->buttons() == Qt::LeftButton)
        startLongPress(event->position());
    else
        stopLongPress();
    // Comes after the press was passed on, so the menu meets the caret and selection as that press
    // left them.
    if (event->button() == Qt::RightButton)
        if (auto *controller = _ysController)
            MenuUtils::showContextMenu(*controller, event->position());
}

// The editor counts clicks itself.
void EditSurface::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, which would otherwise be missing from the
    // count.
    mousePressEvent(event);
}

void EditSurface::mouseMoveEvent(QMouseEvent *event)
{
    // A handle drag takes every move until the release, so neither the long press nor the text
    // sees them.
    if (_handleIsStart && _controller) {
        _controller->onSelectHandleMove(*_handleIsStart, event->position() - _handleOrigin);
        update();
        return;
    }
    // A finger wobbles more than a mouse before the press counts as moved.
    const double slop = ZoltEditController::isMobile() ? 18 : 2;
    // Measured in a straight line from the press. With the mouse limit of 2, a move of (1, 1) is
    // about 1.4 and keeps the timer, while (2, 1) is about 2.2 and ends it.
    if (_longPress && QLineF(_longPressAt, event->position()).length() > slop)
        stopLongPress();
    // The shape changes only while hovering, so it stays steady during a drag.
    if (!event->buttons()) {
        bool pointing = bool(handleAt(event->position()));
        if (!pointing && _controller) {
            const QMarginsF pad = _controller->padding();
            // checkBoxAt() gets a point without padding and horizontal shift, hence both are
            // subtracted.
            const QPointF column(_controller->viewport().floatOffsetX() + pad.left(), pad.top());
            pointing = bool(_controller->checkBoxAt(event->position() - column));
        }
        setCursor(pointing ? Qt::PointingHandCursor : Qt::IBeamCursor);
    }
    if (_scrollingTable) {
        const auto &blocks = _controller ? _controller->blockManager().blocks : manager.blocks;
        // The table can vanish from the document during the drag. Only addresses are compared
        // here, so nothing is read through the pointer before the table is known to be present.
        if (std::none_of(blocks.begin(), blocks.end(),
                         [&](const ZoltBlockPtr &b) { return b.get() == _scrollingTable; })) {
            _scrollingTable = nullptr;
            return;
        }
        // The scroll bar shows the whole table within its visible width, so pointer travel is
        // scaled up: with 1200 of content in a width of 400, moving by 10 scrolls by 30. The lower
        // bound of 1 keeps a table without width from dividing by zero.
        const double ratio = _scrollingTable->tableRealWidth() / std::max(1.0, _scrollingTable->width());
        _scrollingTable->scrollHorizontal((event->position().x() - _scrollDragX) * ratio);
        // Each move counts from the one before, because scrollHorizontal() is given a step and not
        // a position.
        _scrollDragX = event->position().x();
        return;
    }
    onPointer(event->buttons() ? PointerKind::move : PointerKind::hover, event->position(), event->buttons());
}

void EditSurface::mouseReleaseEvent(QMouseEvent *event)
{
    stopLongPress();
    // The controller saw no press for a handle or a scroll bar, so it gets no release for them
    // either.
    if (_handleIsStart) {
        _handleIsStart.reset();
        if (_controller)
            _controller->onSelectHandleUp();
        update();
        return;
    }
    if (_scrollingTable) {
        _scrollingTable = nullptr;
        return;
    }
    // In a release event buttons() no longer contains the button that was let go.
    onPointer(PointerKind::release, event->position(), event->buttons());
}

void EditSurface::enterEvent(QEnterEvent *event)
{
    onPointer(PointerKind::enter, event->position(), {});
}

void EditSurface::leaveEvent(QEvent *)
{
    // A leave event carries no position, so the pointer's current one is asked for.
    onPointer(PointerKind::exit, mapFromGlobal(QCursor::pos()), {});
}

void EditSurface::wheelEvent(QWheelEvent *event)
{
    // An ignored wheel event is offered to the parent widget next.
    if (!_controller || _control.controlHeld()) {
        event->ignore();
        return;
    }
    // Sideways wheels (or Shift) over a table scroll the table.
    if (TableBlock *table = tableAt(event->position())) {
        const QPoint angle = event->angleDelta();
        // Pixel deltas, as touchpads send them, are used as they are; otherwise one notch, an
        // angle of 120, counts as 60 units.
        const double dx = !event->pixelDelta().isNull() ? event->pixelDelta().x() : angle.x() / 120.0 * 60;
        const double shifted = event->modifiers().testFlag(Qt::ShiftModifier) ? angle.y() / 120.0 * 60 : 0;
        // A table that fits its width has nothing to scroll, and the event goes on to the vertical
        // scrolling below.
        if ((dx != 0 || shifted != 0) && table->maxScrollExtent() > 0) {
            // A positive wheel delta means scrolling back towards the start, hence the minus sign.
            // The shifted vertical wheel counts only when there is no sideways movement.
            table->scrollHorizontal(-(dx != 0 ? dx : shifted));
            event->accept();
            return;
        }
    }
    // A notch scrolls the system's number of lines of about 20 units each.
    const double dy = !event->pixelDelta().isNull()
                          ? event->pixelDelta().y()
                          : event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * 20;
    const EditScrollPhysics physics{*_controller};
    // With 3 lines per notch, one notch upwards has dy = 1 * 3 * 20 = 60 and is offered as -60,
    // towards the top of the document.
    _controller->scrollVertical(physics.applyUserOffset(-dy));
    event->accept();
}

void EditSurface::onFocus(bool hasFocus)
{
    if (onFocusChange)
        onFocusChange(hasFocus);
    if (_controller)
        _controller->onFocusChanged(hasFocus);
    update();
}

void EditSurface::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The controller hears of its size before the first paint: a caret placed
    // earlier (focus on opening) would be scrolled into a view of no height.
    // A surface folded away to nothing keeps the size it was last shown at.
    if (_controller && !size().isEmpty())
        _controller->onLayoutBuild(QSizeF(size()));
}

void EditSurface::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    onFocus(true);
}

void EditSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The release of a press may never come now (a window took the
    // pointer): a handle drag and a long press end here.
    stopLongPress();
    if (_handleIsStart) {
        _handleIsStart.reset();
        if (_controller)
            _controller->onSelectHandleUp();
    }
    onFocus(false);
}

const EditTheme &EditSurface::editTheme() const
{
    // Follows the widget's own palette rather than a setting: a window colour with a lightness
    // below 128, on a scale to 255, counts as dark.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    return EditTheme::of(ownTheme ? &*ownTheme : nullptr, dark);
}

// Fills the surface's own `manager`, which paintEvent() draws only while no controller is set.
void EditSurface::setElements(const std::vector<PryxElementPtr> &elements)
{
    std::vector<ZoltBlockPtr> list;
    list.reserve(elements.size());
    for (const auto &element : elements)
        list.push_back(createZoltBlock(*this, element));
    manager.setBlocks(std::move(list));
    update();
}

QSizeF EditSurface::layoutSize() const
{
    const double w = width() - contentPadding.left() - contentPadding.right();
    // A surface narrower than its padding gets a width of 0, not a negative one. The height is one
    // and a half times the surface's but at least 200: 600 gives 900, and 100 gives 200.
    return QSizeF(std::max(0.0, w), std::max(1.5 * height(), 200.0));
}

void EditSurface::layoutBlocks()
{
    manager.layout(layoutSize(), contentPadding, scroll);
}

void EditSurface::relayoutBlock(ZoltBlock &block)
{
    const int index = manager.indexOfBlockByBlock(block);
    // The range includes both ends, so the same index twice lays out a single block.
    manager.layoutBlockRange(index, index, layoutSize());
    update();
}

void EditSurface::updateCodeLanguage(ZoltBlock &block, const QString &language)
{
    // Blocks whose element is not code are left alone.
    if (auto *code = dynamic_cast<PryxCodeElement *>(block.element().get())) {
        code->language = language;
        // Set before the relayout, which has to find the old layout marked as outdated.
        block.needLayout = true;
        relayoutBlock(block);
    }
}

void EditSurface::markSelection(const BlockManager &blocks, const SelectState &select)
{
    const auto from = select.realStart();
    const auto to = select.realEnd();
    const bool any = from && to && select.hasSelect();
    for (const auto &block : blocks.visibleBlocks) {
        // Blocks are matched by their vertical position, not by index, so the layout must be
        // current when this runs. A selection from a block at 100 to one at 300 also takes in a
        // block at 200.
        block->selected = any && block->top >= from->block->top && block->top <= to->block->top;
        if (!block->selected) {
            // Removes the range of a block that has just left the selection.
            block->selectStart.reset();
            block->selectEnd.reset();
            continue;
        }
        // The first block starts at the selection's offset and the last one ends at it; blocks in
        // between are covered from 0 to their full length. If both ends lie in one block, it gets
        // both offsets.
        block->selectStart = block->top == from->block->top ? *from->textPosition : TextPosition{0};
        block->selectEnd = block->top == to->block->top ? *to->textPosition : TextPosition{block->length()};
    }
}

// Paints in layers, each over the one before: block backgrounds, the highlight under text, the
// blocks, the highlight over pictures, the blocks' floating parts, the caret and the selection
// handles.
void EditSurface::paintController(QPainter &painter)
{
    ZoltEditController &c = *_controller;
    // Comes first because the visible blocks, their positions and the scroll offset read below all
    // depend on the layout.
    c.onLayoutBuild(QSizeF(size()));
    BlockManager &blocks = c.blockManager();
    markSelection(blocks, c.selection());
    const EditTheme &theme = c.editTheme();
    painter.fillRect(rect(), background.value_or(theme.isDark ? QColor(0xFF1E1E1E) : QColor(Qt::white)));
    const QMarginsF pad = c.padding();
    const double scrollY = c.scrollOffset();
    painter.save();
    // Up to restore() all drawing uses coordinates without the horizontal shift. What is placed
    // outside the painter, such as the header and the dirty strip of the caret, has to add it by
    // itself.
    painter.translate(c.viewport().floatOffsetX(), 0);
    for (const auto &block : blocks.visibleBlocks)
        block->paintBackground(painter);
    const auto viewPoint = [&](const ZoltBlock &block) { return QPointF(pad.left(), block.top - scrollY + pad.top()); };
    // The tree keeps one empty paragraph in an empty document.
    if (blocks.isEmpty()) {
        const QString text = placeholder.value_or(QStringLiteral("请输入内容"));
        if (!text.isEmpty()) {
            // A hint: the text colour faded, in both themes.
            QColor hint = theme.textColor;
            hint.setAlphaF(0.4f);
            painter.setPen(hint);
            QFont font = painter.font();
            font.setPixelSize(14);
            painter.setFont(font);
            painter.drawText(QRectF(pad.left(), pad.top(), c.viewport().width() - pad.left() - pad.right(), 32),
                             Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    paintSelection(painter, blocks.visibleBlocks, viewPoint, theme.selectionColor, true);
    for (const auto &block : blocks.visibleBlocks)
        block->paint(painter, viewPoint(*block));
    paintSelection(painter, blocks.visibleBlocks, viewPoint, theme.selectionColor, false);
    for (const auto &block : blocks.visibleBlocks)
        block->paintFloat(painter);
    // The caret where the block's current layout puts it, eased there.
    // Without the focus the caret stays, faint and still.
    const auto caretTarget = c.buildCursorRect();
    // Also called without a target: the animation then forgets the old caret, and the next one
    // appears in its place at once instead of travelling there.
    _paintedCaret = _caretAnimation.frame(caretTarget, c.cursorOpacity(), c.nowMs());
    if (_paintedCaret && _paintedCaret->opacity > 0) {
        QColor color = theme.primaryColor();
        // Multiplied into the theme colour's own alpha, so a translucent colour is not made
        // stronger.
        color.setAlphaF(float(color.alphaF() * _paintedCaret->opacity));
        painter.fillRect(_paintedCaret->rect, color);
    }
    if (_paintedCaret && _paintedCaret->running && !_caretFrames.isActive()) {
        // Only the caret's way from here to its target is painted again.
        const QRectF way = _paintedCaret->rect.united(caretTarget.value_or(_paintedCaret->rect));
        // The strip spans the caret's present place and its target. update() needs it in surface
        // coordinates, so the shift is added, and it is rounded outwards and widened by 2 on each
        // side.
        _caretDirty = way.translated(c.viewport().floatOffsetX(), 0).toAlignedRect().adjusted(-2, -2, 2, 2);
        _caretFrames.start();
    }
    for (const auto &handle : c.buildDragSelectHandles())
        paintSelectHandle(painter, handle);
    painter.restore();
    // The header sits right above the first block and scrolls with it.
    if (QWidget *header = c.header()) {
        // A widget without a layout can report a size hint of -1, which becomes 0 here. With a top
        // padding of 50, a header height of 40 and no scrolling, the header starts at y = 10.
        const int h = std::max(0, header->sizeHint().height());
        header->setGeometry(int(pad.left() + c.viewport().floatOffsetX()), int(pad.top() - h - scrollY),
                            int(c.viewport().width() - pad.left() - pad.right()), h);
    }
}

// Runs twice in a paint, with `underContent` true before the blocks are drawn and false after
// them. Each selected block matches exactly one of the two runs, so no highlight is laid on twice.
void EditSurface::paintSelection(QPainter &painter, const std::vector<ZoltBlockPtr> &blocks,
                                 const std::function<QPointF(const ZoltBlock &)> &viewPoint, const QColor &color,
                                 bool underContent)
{
    for (const auto &block : blocks) {
        if (!block->selected)
            continue;
        // The highlight lies under text, whatever its colour, so the
        // letters stay readable; a picture or a rule would hide it, and
        // gets it on top.
        const bool under = block->asText() || block->asTable();
        if (under != underContent)
            continue;
        // Both ends are present because markSelection() sets them for every selected block; it has
        // to run before this.
        for (const auto &box : block->getBoxesForSelection(block->selectStart->offset, block->selectEnd->offset))
            painter.fillRect(box.rect.translated(viewPoint(*block)), color);
    }
}

void EditSurface::paintSelectHandle(QPainter &painter, const SelectHandle &handle)
{
    // A drop hanging from the caret: round but for the corner at the caret.
    const QRectF box = handle.box;
    const double r = box.width() / 2;
    QPainterPath path;
    path.addRoundedRect(box, r, r);
    // The quarter that is squared off: the top right one for the start handle, the top left one
    // for the end handle.
    const QRectF corner(handle.isStart ? box.center().x() : box.left(), box.top(), r, r);
    QPainterPath square;
    square.addRect(corner);
    path = path.united(square);
    QColor color(0xFF, 0x57, 0x22);
    color.setAlphaF(0.8f);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

void EditSurface::updateFloatTool()
{
    auto *c = _ysController;
    const auto model = c ? EditFloatToolController::build(*c, ZoltEditController::isMobile()) : std::nullopt;
    if (!model) {
        delete _floatTool;
        return;
    }
    // An unchanged model keeps the existing card, so its buttons are not replaced at every paint.
    if (_floatTool && _floatTool->model() == *model)
        return;
    delete _floatTool;
    _floatTool = new FloatToolBar(*c, *model, this);
    // Above the selection, centred; below it when there is no room; inside
    // the surface either way.
    const QRectF anchor = model->anchor.translated(c->viewport().floatOffsetX(), 0);
    const QSize size = _floatTool->sizeHint();
    // Centred on the selection but at least 4 from the edges: a card 200 wide over a selection
    // centred at 50 would start at -50 and is moved to 4. The inner max() keeps the upper bound
    // from falling below the lower one on a narrow surface, which std::clamp does not allow.
    const double x = std::clamp(anchor.center().x() - size.width() / 2.0, 4.0,
                                std::max(4.0, width() - size.width() - 4.0));
    const auto inside = [&](double y) { return std::clamp(y, 4.0, std::max(4.0, height() - size.height() - 4.0)); };
    const double above = anchor.top() - size.height() - 4;
    const double below = anchor.bottom() + 4;
    double y = inside(above < 0 ? below : above);
    // Pushed back inside the surface onto the selection, the card takes the
    // other side when the selected text stays in sight there.
    const auto covers = [&](double top) { return QRectF(QPointF(x, top), QSizeF(size)).intersects(anchor); };
    // If both sides cover the selection, the first choice stays. In a surface 300 high, with a
    // card of 40 and a selection from 20 to 290, the two places are 256 and 4; both overlap it, so
    // y remains 256.
    if (covers(y) && !covers(inside(above < 0 ? above : below)))
        y = inside(above < 0 ? above : below);
    _floatTool->setGeometry(QRect(QPoint(int(x), int(y)), size));
    _floatTool->show();
}

void EditSurface::updateLinkBar()
{
    auto *c = _ysController;
    const auto placement = c ? LinkUtils::buildLinkFloatWidgets(*c) : std::nullopt;
    // A bar whose placement is unchanged is kept, since this runs after every paint.
    if (_linkBar && placement && _linkBar->placement().sameAs(*placement))
        return;
    // Later, as the bar may be inside one of its own button's clicks.
    if (_linkBar) {
        _linkBar->hide();
        _linkBar->deleteLater();
        // deleteLater() leaves the object alive until control returns to the event loop, so the
        // pointer is cleared by hand.
        _linkBar = nullptr;
    }
    if (!placement)
        return;
    _linkBar = new LinkBar(*c, *placement, this);
    // Kept inside the surface: a link near the top gets the bar over its line.
    const double x = std::clamp(placement->left + c->viewport().floatOffsetX(), 0.0,
                                std::max(0.0, double(width() - LinkBar::barWidth)));
    // `bottom` counts upwards from the lower edge of the viewport. With a viewport 600 high and a
    // `bottom` of 200, the lower edge of the bar lies at y = 400.
    const double y = std::clamp(c->viewport().height() - placement->bottom - LinkBar::barHeight, 0.0,
                                std::max(0.0, double(height() - LinkBar::barHeight)));
    _linkBar->move(int(x), int(y));
    _linkBar->show();
}

void EditSurface::paintEvent(QPaintEvent *)
{
    if (_controller) {
        {
            // The inner scope ends the painter before the frame callbacks run, as these create,
            // move and delete child widgets.
            QPainter painter(this);
            paintController(painter);
            if (_dragOver)
                painter.fillRect(rect(), QColor(0, 0, 0, 51));
        }
        // The guarded pointer lets the callback do nothing if the surface is destroyed before it
        // runs.
        _controller->postFrame([self = QPointer<EditSurface>(this)] {
            if (self) {
                self->updateFloatTool();
                self->updateLinkBar();
                self->updateTableTool();
                self->updateImageFrames();
            }
        });
        _controller->flushFrame();
        // Every change of text, caret or selection ends in a frame: screen readers hear of it there.
        if (!_accessibleEcho)
            _accessibleEcho = std::make_unique<AccessibleEcho>();
        EditSurfaceAccessible::announce(*this, *_accessibleEcho);
        return;
    }
    // Without a controller every paint lays the blocks out again. The marking comes second because
    // it compares the positions that this layout sets.
    layoutBlocks();
    markSelection(manager, selection);
    QPainter painter(this);
    const EditTheme &theme = editTheme();
    painter.fillRect(rect(), background.value_or(theme.isDark ? QColor(0xFF1E1E1E) : QColor(Qt::white)));
    const auto &visible = manager.visibleBlocks;
    for (const auto &block : visible)
        block->paintBackground(painter);
    const auto viewPoint = [this](const ZoltBlock &block) {
        return QPointF(contentPadding.left(), block.top - scroll + contentPadding.top());
    };
    paintSelection(painter, visible, viewPoint, theme.selectionColor, true);
    for (const auto &block : visible)
        block->paint(painter, viewPoint(*block));
    paintSelection(painter, visible, viewPoint, theme.selectionColor, false);
    for (const auto &block : visible)
        block->paintFloat(painter);
    const auto &caret = cursor.cursorPosition();
    // This caret is drawn where `cursor` has it, without the easing that paintController() uses.
    if (caret && caret->block && caret->rect && !cursor.blinkHidden)
        painter.fillRect(caret->rect->translated(viewPoint(*caret->block)), theme.caretColor);
}

void EditSurface::dragEnterEvent(QDragEnterEvent *event)
{
    // The same test answers the entry, because Qt sends the moves that follow only to a widget
    // that accepted it.
    dragMoveEvent(event);
}

void EditSurface::dragMoveEvent(QDragMoveEvent *event)
{
    if (!_controller || !_controller->isEditable()) {
        event->ignore();
        return;
    }
    if (_controller->onDragIn(event->position(), event->possibleActions())) {
        // Always a copy, whatever action the source proposes, so the source has no reason to
        // remove its item.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
    if (!_dragOver) {
        _dragOver = true;
        update();
    }
}

void EditSurface::dragLeaveEvent(QDragLeaveEvent *)
{
    _dragOver = false;
    update();
}

void EditSurface::dropEvent(QDropEvent *event)
{
    // Comes before the early return: a drop is not followed by a leave event, so the shading has
    // to be taken off here in every case.
    _dragOver = false;
    update();
    if (!_controller || !event->mimeData())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    ZoltEditController::startDetached(_controller->performDragIn(*event->mimeData()));
}

} // namespace editor
