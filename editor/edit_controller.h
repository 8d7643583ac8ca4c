#pragma once

#include "editor/block/block_manager.h"
#include "editor/state/cursor_state.h"
#include "editor/state/event_manager.h"
#include "editor/state/input_manager.h"
#include "editor/state/modal_controller.h"
#include "editor/state/mouse_keyboard_state.h"
#include "editor/state/search_state.h"
#include "editor/state/select_state.h"
#include "editor/state/viewport_state.h"
#include "editor/theme/edit_theme.h"

#include <QMarginsF>

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QMimeData;

namespace base {
class Clock;
}

namespace editor {

class CopyService;
class EditorClipboard;
class ZoltAssetsFileManager;

// Whether the editor holds the keyboard focus, with listeners.
class FocusNotifier
{
public:
    bool value() const { return _value; }
    void setValue(bool value)
    {
        if (value == _value)
            return;
        _value = value;
        for (const auto &listener : _listeners)
            listener(value);
    }
    void addListener(std::function<void(bool)> listener) { _listeners.push_back(std::move(listener)); }

private:
    bool _value = false;
    std::vector<std::function<void(bool)>> _listeners;
};

struct EditControllerOptions
{
    bool editable = true;
    bool enterReject = false;
    double maxEditWidth = std::numeric_limits<double>::infinity();
    std::function<void()> onContentChanged;
    bool showTextLength = false;
};

// The paste variants: rich (none set), HTML from the text, Markdown, plain.
struct PasteOptions
{
    bool pasteHtml = false;
    bool pasteMarkdown = false;
    bool pasteText = false;
};

// The block editor's controller: owns the block list and the caret,
// selection and input state, keeps the viewport, lays out the blocks near
// it, scrolls to the caret and routes text input. It never edits the
// document itself; the operations that do are the subclass's.
class ZoltEditController : public BlockHost
{
public:
    ZoltEditController(CopyService *copyService, EditorClipboard *clipboard, ZoltAssetsFileManager *assets,
                       QMarginsF originPadding, EditControllerOptions options = {});
    ~ZoltEditController() override;
    ZoltEditController(const ZoltEditController &) = delete;
    ZoltEditController &operator=(const ZoltEditController &) = delete;

    const BlockManager &blockManager() const { return _manager; }
    // The widget the editor is shown in: dialogs and notices open over it.
    QWidget *viewContext() const { return _viewContext; }
    const SelectState &selection() const { return _selectState; }
    void clearSelection() { _selectState.clearSelect(); }
    void addSelectionListener(std::function<void()> listener) { _selectState.addListener(std::move(listener)); }
    // Shown above the first block; its preferred height joins the top padding.
    QWidget *header() const { return _header; }
    void setHeader(QWidget *header) { _header = header; }
    // The copy service given, else the process's own.
    CopyService &copyService() const;
    EditorClipboard *clipboard() const { return _clipboard; }
    void setAssetsFileManager(ZoltAssetsFileManager *assets) { _assets = assets; }
    void setEditable(bool editable) { _editable = editable; }
    // Enter inserts nothing (single-line fields).
    bool enterRejected() const { return _enterReject; }
    void setEnterReject(bool reject) { _enterReject = reject; }
    bool isFloatToolHidden() const { return _floatToolHidden; }
    void setFloatToolHidden(bool hidden) { _floatToolHidden = hidden; }
    // Set while the right-click menu is open; the format toolbar stays away.
    bool isContextMenuOpen() const { return _contextMenuOpen; }
    void setContextMenuOpen(bool open) { _contextMenuOpen = open; }
    bool isSelectHandleDragging() const { return _selectHandleDragging; }
    void setSelectHandleDragging(bool dragging) { _selectHandleDragging = dragging; }
    double maxEditWidth() const { return _maxEditWidth; }
    void setMaxEditWidth(double width) { _maxEditWidth = width; }
    // A fixed theme; unset follows the application's light or dark look.
    void setTheme(std::optional<EditTheme> theme) { _theme = std::move(theme); }
    InputManager &inputManager() { return _inputManager; }
    const InputManager &inputManager() const { return _inputManager; }
    MouseKeyboardState &mouseKeyboardState() { return _mouseKeyboardState; }
    const MouseKeyboardState &mouseKeyboardState() const { return _mouseKeyboardState; }
    CursorRecord &cursorRecord() { return _cursorRecord; }
    const CursorRecord &cursorRecord() const { return _cursorRecord; }
    bool isFocused() const { return _focused; }
    void setFocused(bool focused) { _focused = focused; }
    FocusNotifier &focusNotifier() { return _focusNotifier; }
    const FocusNotifier &focusNotifier() const { return _focusNotifier; }
    // Whether Shift is held; the key handling sets it, tests too.
    void setShiftPressed(std::function<bool()> pressed) { _isShiftPressed = std::move(pressed); }
    bool shiftPressed() const { return _isShiftPressed && _isShiftPressed(); }
    // Now for click counting; the process clock when unset.
    qint64 nowMs() const;
    // Makes the drag auto-scroll timer; tests tick a fake.
    void setMouseScrollTimerFactory(PeriodicTimerFactory factory) { _mouseScrollTimerFactory = std::move(factory); }
    // Asked for focus by requestFocus.
    void setOnRequestFocus(std::function<void()> onRequestFocus) { _onRequestFocus = std::move(onRequestFocus); }
    // A selection click of the device's haptics; desktops have none.
    void setHapticSelectionClick(std::function<void()> click) { _hapticSelectionClick = std::move(click); }

    // BlockHost
    BlockManager &blockManager() override { return _manager; }
    const EditTheme &editTheme() const override;
    CursorState &cursorState() override { return _cursor; }
    const CursorState &cursorState() const { return _cursor; }
    QMarginsF padding() const override;
    double scrollOffset() const override;
    QSizeF viewportSize() const override { return {_viewport.width(), _viewport.height()}; }
    ViewportState &viewport() { return _viewport; }
    const ViewportState &viewport() const { return _viewport; }
    EventManager &eventManager() { return _eventManager; }
    SearchState &searchState() { return _searchState; }
    ModalController &modalController() { return _modalController; }
    QMarginsF originPadding() const { return _originPadding; }
    bool showTextLength() const { return _showTextLength; }
    ZoltAssetsFileManager *assetsFileManager() override { return _assets; }
    void relayoutBlock(ZoltBlock &block) override { layoutCurrentBlock(block); }
    void requestRepaint() override { updateWidgetState(); }
    void updateCursor(const CursorPosition &position) override
    {
        ZoltEditController::updateCursor(position, true, false);
    }
    void copyElements(const std::vector<PryxElementPtr> &elements) override;
    // "复制成功！" once the clipboard holds the image.
    void copyImage(const PryxElementPtr &element, const QString &file) override;
    static inline const QString copiedToast = QStringLiteral("复制成功！");
    // A code block holds only text: a picture pasted or dropped into it is left out.
    static inline const QString pictureNotInCodeToast = QStringLiteral("代码块只能粘贴文本，图片未粘贴");
    bool isEditable() const override { return _editable; }
    double floatOffsetX() const override { return _viewport.floatOffsetX(); }
    void focusAfterFrame() override;

    // Listeners: the view, toolbars, the page.
    void addListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }
    void notifyListeners();

    // Work that needs the next layout runs once after the next frame.
    void postFrame(std::function<void()> callback);
    void flushFrame();

    // Surface life cycle.
    void onWidgetInitState(QWidget *surface);
    void onWidgetDispose();
    void updateWidgetState();
    // Every build of the surface: viewport, centring and layout near the
    // scroll offset.
    void onLayoutBuild(const QSizeF &constraints);

    double getContentHeight() const;
    double blockMaxWidth() const;
    int getWindowFirstBlockIndex() const;
    static bool isMobile();
    // Runs the touch paths on a desktop build; none restores the platform's answer.
    static void setMobileForTesting(std::optional<bool> mobile);
    void requestFocus() override;
    qint64 textLength() const { return _manager.textLength(); }
    void updateOriginPadding(const QMarginsF &padding);
    void jumpToLine(int n);
    QString getMarkdown() const;

    // Files dropped from outside, image insertion and the whole document out.
    // A drag over the view (view coordinates) moves the caret under it;
    // answers whether a copy is offered.
    bool onDragIn(const QPointF &viewPosition, Qt::DropActions possible);
    // The dropped files, in order, each offered as image bytes under a
    // progress dialog; the task ends with the last insertion.
    QCoro::Task<void> performDragIn(const QMimeData &data);
    // Inserts the bytes as an image block when they are an image; in a code block it
    // says that the code takes no picture.
    QCoro::Task<void> pasteImage(QByteArray bytes);
    // Inserts an image file or URL as an image block.
    QCoro::Task<void> pasteImageFile(QString reference);
    QString getMarkdown(const FilePathBuilder &filePathBuilder) const;
    // The caret stands in a code block, which takes only the text of what comes in.
    bool caretInCode() const;
    // Pasted blocks going into a code block leave their pictures out: it says so.
    void sayWhenPicturesStayOutOfCode(const std::vector<ZoltBlockPtr> &blocks);
    QCoro::Task<void> copyMarkdown();
    void copyAllText(bool copyText = false);
    // The open progress dialog of a drop, if any.
    QWidget *dropProgressDialog() const { return _dropProgressDialog; }

    // Partial layout near the viewport.
    void layoutBlock(const ZoltBlock *reference, int start, int end);
    void layoutNext(double height);
    void relayoutVision() { layoutNext(_viewport.height() * 2); }
    void layoutCurrentBlock(ZoltBlock &block);

    // Caret movement by keys; Shift extends the selection.
    void toLeft();
    void toRight();
    void toUp();
    void toDown();
    void toHome();
    void toEnd();
    // The caret to the end of the last block, brought into view.
    void toDocumentEnd();
    void toPageUp();
    void toPageDown();
    void layoutNextBlock(const ZoltBlock &block) override;
    void layoutPreviousBlock(const ZoltBlock &block) override;
    double caretGoalX() const override { return _cursorRecord.windowX; }
    void moveCaretToViewPoint(const QPointF &viewPoint) override;
    void layoutPrevious(double height);
    void updateWindowCursorRecordPosition();

    // Pointer input in surface coordinates of the editing column: caret,
    // click counting, word selection, drag selection and its auto-scroll.
    void onMouseEvent(const PointerEvent &event);
    void onOneClick(const QPointF &point);
    static double calcDistance(const std::optional<QPointF> &a, const std::optional<QPointF> &b);
    void selectWord(const QPointF &point);
    void selectCursor(const CursorPosition &position);
    // A long press selects the word under the newest press.
    void onLongPress();
    void startMouseScrollTimer();
    void calcMouseScrollSpeed(const QPointF &point);
    // The check box of a check item or of a table's text cell under a point
    // in editing-column coordinates; none elsewhere.
    ZoltBlockPtr checkBoxAt(const QPointF &point) const;
    void onMouseScrollTick();
    // The hover position from the newest recorded hover event.
    void updateHoverCursorPosition();
    std::optional<CursorPosition> getHoverCursorPosition(const QPointF &point) const;
    virtual void addTextBlock() = 0;

    // The caret's box in view coordinates, clipped to the editing column
    // widened by one unit; none without a caret or in a read-only editor.
    std::optional<QRectF> buildCursorRect() const;
    // Blinking while focused, a faint constant without the focus.
    double cursorOpacity() const { return _focused ? (_cursor.blinkHidden ? 0.0 : 1.0) : 0.2; }

    // Selection handles (touch).
    using SelectHandle = editor::SelectHandle;
    std::optional<SelectHandle> buildCursorSelectHandle(const std::optional<CursorPosition> &position,
                                                        bool isStart) const;
    // Shown only on touch platforms, start then end.
    std::vector<SelectHandle> buildDragSelectHandles() const;
    // A handle drag; `local` is the pointer in the handle's coordinates.
    void onSelectHandleDown(bool isStart, const QPointF &local);
    void onSelectHandleMove(bool isStart, const QPointF &local);
    void onSelectHandleUp();

    // Focus gained or lost: the input method, the caret and its blink.
    void onFocusChanged(bool hasFocus);
    void showCursorOnOpen();

    void scrollToCursorPosition() override;
    void shiftScroll(double by) override;
    void scrollToCursorPositionVertical();
    // A caret in a wide table brings its column into view.
    void scrollToCursorPositionHorizontal();
    // The caret block's own sideways scroll (tables).
    void scrollHorizontal(double dx);
    void scrollVertical(double delta);

    virtual void updateCursor(const CursorPosition &position, bool scrollToShowCursor, bool applyUpdate);
    void refreshCursorPosition();
    void toPosition(const CursorPosition &position, bool recordWindowPosition, bool applyUpdate = true);
    CursorPosition getCursorPosition(const QPointF &point) const;
    void setSelection(const std::optional<CursorPosition> &start, const std::optional<CursorPosition> &end);
    void recordSelectStart(const std::optional<CursorPosition> &position);
    void recordSelectEnd(const std::optional<CursorPosition> &position);
    int currentStartBlockIndex() const;
    int currentEndBlockIndex() const;
    void startCursorTimer();
    void stopCursorTimer();
    void onFlushCursor() { updateWidgetState(); }

    void selectAll();
    bool hasSelect() const { return _selectState.hasSelect(); }
    QString getSelectText() const;
    void visitSelectBlock(const std::function<void(ZoltBlock &)> &visitor) const;
    void visitSelectElement(const ZoltBlock::Visitor &visitor) const;
    void visitElement(const ZoltBlock::Visitor &visitor, const CursorPosition &start, const CursorPosition &end) const;

    // Text input, composing text, paste and typing shortcuts.
    void onSystemInputText(const TextEditingValue &value, const std::optional<TextRange> &replacedRange);
    void onInputComposingBase(const TextEditingValue &value);
    void deleteComposingBase();
    void updateInputMethodWindowPosition();
    std::optional<QRectF> getComposingRect() const;
    using PasteOptions = editor::PasteOptions;
    // HTML is imported off the caller's thread; the other variants finish
    // before the task returns.
    QCoro::Task<void> paste(PasteOptions options = {});
    // Starts an editor task nobody waits on (a copy, a paste from typing);
    // its failure is logged.
    static void startDetached(QCoro::Task<void> task);
    // Expires with the controller, for callbacks that may outlive it.
    std::weak_ptr<int> lifetime() const { return _lifetime; }
    std::vector<ZoltBlockPtr> parseTextToBlock(const QString &text);
    void replaceWithTitleCheck();
    void replaceWithLiCheck();
    void replaceWithQuoteCheck();
    // A code fence ("```" or "···" and a language of letters and digits)
    // with the caret at its end becomes a code block; true when it did.
    bool replaceWithCodeCheck();
    // The formula dialog; a confirmed formula goes in at the caret as a
    // paragraph of its own.
    void addFormula();

    // Supplied by the document model.
    virtual void onInputText(const TextEditingValue &value) = 0;
    virtual void onInputComposing(const TextEditingValue &value) = 0;
    virtual void deleteComposing() = 0;
    virtual void deleteSelectRange() = 0;
    virtual void changeTextToQuote() = 0;
    virtual void setItemType(const QString &itemType) = 0;
    virtual void setTextLevel(qint64 level) = 0;
    virtual void toggleCode(const QString &language = QString()) = 0;
    virtual void onSelectChanged() = 0;
    virtual void readContent() = 0;
    virtual void insertContent(std::vector<ZoltBlockPtr> blocks, const QString &text) = 0;
    virtual void record() = 0;

protected:
    // The block a position belongs to by its index, else its own block.
    ZoltBlockPtr blockOf(const CursorPosition &position) const;
    int indexOf(const CursorPosition &position) const;
    void fillGeometry(CursorPosition &position) const;
    // The caret and the block it stands in when it is a plain text block.
    std::optional<std::pair<CursorPosition, QString>> caretTextForShortcut() const;
    void removePrefix(const CursorPosition &caret, qint64 length);
    // After a page move: the caret goes to the remembered window position.
    void placeCaretAtWindowRecord();
    void setClock(base::Clock *clock) { _clock = clock; }
    void notifyContentChanged()
    {
        if (_onContentChanged)
            _onContentChanged();
    }

    SelectState &selectState() { return _selectState; }

private:
    QPointer<QWidget> _surface;
    QPointer<QWidget> _viewContext;
    BlockManager _manager;
    SelectState _selectState;
    EditorClipboard *_clipboard;
    bool _contextMenuOpen = false;
    CursorState _cursor;
    ZoltAssetsFileManager *_assets;
    std::optional<EditTheme> _theme;
    InputManager _inputManager;
    MouseKeyboardState _mouseKeyboardState;
    CursorRecord _cursorRecord;
    bool _focused = false;
    FocusNotifier _focusNotifier;
    QPointer<QWidget> _header;
    CopyService *_copyService;
    std::function<void()> _onContentChanged;
    std::function<bool()> _isShiftPressed;
    base::Clock *_clock = nullptr;
    PeriodicTimerFactory _mouseScrollTimerFactory = qtTimerFactory();
    std::function<void()> _onRequestFocus;
    std::function<void()> _hapticSelectionClick;
    QPointer<QWidget> _dropProgressDialog;
    bool _editable = true;
    bool _enterReject = false;
    bool _floatToolHidden = false;
    bool _selectHandleDragging = false;
    double _maxEditWidth = std::numeric_limits<double>::infinity();
    ViewportState _viewport;
    EventManager _eventManager;
    SearchState _searchState;
    ModalController _modalController;
    QMarginsF _originPadding;
    bool _showTextLength = false;
    std::vector<std::function<void()>> _listeners;
    std::vector<std::function<void()>> _frameCallbacks;
    // A press on a check box keeps its pointer from the text; the release
    // over the same box toggles it.
    std::weak_ptr<ZoltBlock> _pressedCheckBox;
    bool _frameScheduled = false;
    // Expires with the controller; a paste resumed after its import checks it.
    std::shared_ptr<int> _lifetime = std::make_shared<int>(0);
};

} // namespace editor
