#pragma once

#include "editor/block/block_manager.h"
#include "editor/state/cursor_state.h"
#include "editor/state/input_manager.h"
#include "editor/state/mouse_keyboard_state.h"
#include "editor/state/select_state.h"
#include "editor/theme/edit_theme.h"
#include "editor/widget/hot_key_utils.h"

#include "editor/widget/caret_animation.h"
#include "editor/widget/float_tool.h"
#include "editor/widget/link_panel.h"
#include "editor/widget/view_insets_observer.h"
#include "ui_kit/popup/caret_keeping.h"

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace editor {

class DragResizeContainer;
class ImageBlock;
class TableBlock;
class TableToolBar;

class YsEditController;
class ZoltEditController;
struct AccessibleEcho;

// User scrolling stops while a selection handle is dragged.
struct EditScrollPhysics
{
    const ZoltEditController &controller;
    bool shouldAcceptUserOffset() const;
    double applyUserOffset(double offset) const { return shouldAcceptUserOffset() ? offset : 0; }
};

// The one widget that shows a document: the blocks lay out and paint into
// it, with the quote bands behind them, the selection and the caret on top.
class EditSurface : public QWidget, public BlockHost, public ui_kit::CaretKeeping
{
public:
    explicit EditSurface(QWidget *parent = nullptr);
    ~EditSurface() override;

    // The controller's caret and selection, kept while another window has the keyboard.
    std::any keptCaret() const override;
    void restoreKeptCaret(const std::any &caret) override;

    BlockManager manager;
    CursorState cursor;
    SelectState selection;
    QMarginsF contentPadding{20, 20, 20, 20};
    double scroll = 0;
    std::optional<EditTheme> ownTheme;
    ZoltAssetsFileManager *assets = nullptr;

    // Shows the controller's document; the previous controller is detached
    // first. Without a controller the surface shows its own blocks.
    void setController(ZoltEditController *controller);
    ZoltEditController *controller() const { return _controller; }
    // Told first of every focus change.
    std::function<void(bool)> onFocusChange;
    // Commands of the key table whose dialogs or tools live elsewhere.
    std::function<void(HotKeyCommand)> onOpenCommand;
    // The hook when set; else the dialogs the editor has itself (tables).
    void openCommand(HotKeyCommand command);
    // The image toolbar's eye: the host's viewer opens over the document's
    // images (ImageBlock::previewImages) at `index`. The editor has no viewer.
    std::function<void(const QStringList &files, int index)> onPreviewImages;
    // What the key handler answered for the last key event.
    std::optional<KeyResult> lastKeyResult;
    // The caret rectangle in surface coordinates, if there is a caret.
    std::optional<QRectF> caretRectInView() const;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // Rebuilds the floating format card from the controller's selection.
    void updateFloatTool();
    FloatToolBar *floatTool() const { return _floatTool; }
    // Rebuilds the bar over the hovered link.
    void updateLinkBar();
    LinkBar *linkBar() const { return _linkBar; }

    // How long a still press waits before it selects the word under it.
    static constexpr int longPressMs = 500;
    // Makes the long-press wait; tests tick a fake.
    PeriodicTimerFactory longPressTimerFactory = qtTimerFactory();
    // The caret as last painted, after its easing.
    std::optional<CaretAnimation::Frame> paintedCaret() const { return _paintedCaret; }
    // The toolbar over the table that holds the caret.
    void updateTableTool();
    TableToolBar *tableTool() const;
    // Places a resize frame over every image (and image cell) in view.
    void updateImageFrames();
    // The resize frame over an image; null when it has none.
    DragResizeContainer *imageFrame(const ImageBlock &image) const;

    // What the surface is filled with; none: the theme's page colour. A
    // transparent one lets the host's own card show through.
    std::optional<QColor> background;

    // Shown while the document has no blocks; empty shows nothing.
    std::optional<QString> placeholder;

    void setElements(const std::vector<PryxElementPtr> &elements);
    // Lays out the blocks the viewport needs, as every paint does.
    void layoutBlocks();

    BlockManager &blockManager() override { return manager; }
    const EditTheme &editTheme() const override;
    CursorState &cursorState() override { return cursor; }
    QMarginsF padding() const override { return contentPadding; }
    double scrollOffset() const override { return scroll; }
    void shiftScroll(double by) override { scroll = std::max(0.0, scroll + by); }
    QSizeF viewportSize() const override { return QSizeF(size()); }
    double devicePixelRatio() const override { return devicePixelRatioF(); }
    ZoltAssetsFileManager *assetsFileManager() override { return assets; }
    void relayoutBlock(ZoltBlock &block) override;
    void requestRepaint() override { update(); }
    void updateCursor(const CursorPosition &position) override
    {
        cursor.setCursorPosition(position);
        update();
    }
    // Without a document model behind it the surface applies the edit to
    // the block itself.
    void updateCodeLanguage(ZoltBlock &block, const QString &language) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The wheel scrolls the document, but not while Control is held.
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool) override { return false; }
    // Files dragged in from outside land at the caret under the pointer.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // Whether a drag from outside is over the view; the view is shaded.
    bool dragOver() const { return _dragOver; }

private:
    QSizeF layoutSize() const;
    // Tells each visible block which part of it the selection covers.
    static void markSelection(const BlockManager &blocks, const SelectState &select);
    void paintController(QPainter &painter);

    void onKey(QKeyEvent *event);
    // A key press with printable text and no shortcut, typed as a commit.
    bool commitTypedText(const QKeyEvent &event);
    void onFocus(bool hasFocus);
    void onPointer(PointerKind kind, const QPointF &position, Qt::MouseButtons buttons);
    // The selection handle under a point, if any.
    std::optional<SelectHandle> handleAt(const QPointF &position) const;
    static void paintSelectHandle(QPainter &painter, const SelectHandle &handle);
    // The selection boxes of the blocks whose text they lie under, or of the others, over them.
    static void paintSelection(QPainter &painter, const std::vector<ZoltBlockPtr> &blocks,
                               const std::function<QPointF(const ZoltBlock &)> &viewPoint, const QColor &color,
                               bool underContent);
    void startLongPress(const QPointF &position);
    void stopLongPress();

    ZoltEditController *_controller = nullptr;
    // The same controller when it edits a document (cast once, not per key).
    YsEditController *_ysController = nullptr;
    QPointer<FloatToolBar> _floatTool;
    QPointer<LinkBar> _linkBar;
    QPointer<QWidget> _tableTool;
    // One frame per image in view, in no particular order.
    std::vector<std::pair<ImageBlock *, QPointer<DragResizeContainer>>> _imageFrames;
    // A table whose scroll bar the pointer drags, and the last x.
    TableBlock *_scrollingTable = nullptr;
    double _scrollDragX = 0;
    TableBlock *tableAt(const QPointF &point, QPointF *local = nullptr) const;
    // The image (or image cell) whose toolbar icon `which` is under a
    // point, and that icon in surface coordinates.
    ImageBlock *imageToolAt(const QPointF &point, int which, QRectF *button = nullptr) const;
    void showImageMenu(ImageBlock &image, const QRectF &button);
    std::unique_ptr<InputConnection> _connection;
    ControlButtonListener _control;
    CaretAnimation _caretAnimation;
    std::optional<CaretAnimation::Frame> _paintedCaret;
    QTimer _caretFrames;
    QRect _caretDirty;
    // The handle being dragged and where its box was at the press.
    std::optional<bool> _handleIsStart;
    QPointF _handleOrigin;
    std::unique_ptr<PeriodicTimer> _longPress;
    QPointF _longPressAt;
    bool _dragOver = false;
    // What screen readers were last told of the text, caret and selection.
    std::unique_ptr<AccessibleEcho> _accessibleEcho;
};

} // namespace editor
