#pragma once

#include "editor/state/cursor_position.h"

#include "ui_kit/popup/popup_window_widget.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace editor {

class YsEditController;

struct ToolAction
{
    QStringList keys;
    std::function<void()> action;
    QString label;
    std::optional<QString> shortcut;

    // Substring match of the label or a key, case ignored.
    bool containsKey(const QString &filter) const;
};

// The slash text before the caret: the menu's anchor, the text from the
// slash up to the caret, and its two ends.
struct IndexSelection
{
    QRectF rect;
    QString text;
    CursorPosition start;
    CursorPosition end;
};

// The block-command menu that typing "/" opens under the caret.
class PryxPopupTool final
{
public:
    // What assistive tools call the menu, which shows no title of its own.
    static inline const QString kAccessibleName = QStringLiteral("斜杠命令");

    explicit PryxPopupTool(YsEditController &controller);
    ~PryxPopupTool();

    // Without force the menu is only refreshed while it is open.
    void show(bool force = false);
    void hide();
    bool isShowing() const;
    // Escape: closes the menu and keeps it closed for this slash while the
    // caret stays after it. False when the menu was not open.
    bool dismiss();
    void toUp();
    void toDown();
    // Runs the highlighted entry, then closes the menu.
    void enter();

    std::optional<IndexSelection> getSlashRange() const;
    std::vector<ToolAction> allActions();
    ui_kit::PopupWindowWidget *overlayEntry() const { return _overlayEntry; }

    // Edits that refresh the menu themselves once done; the caret may pass
    // through states in between that must not close it.
    class EditScope final
    {
    public:
        explicit EditScope(PryxPopupTool &tool) : _tool(tool) { ++_tool._editing; }
        ~EditScope() { --_tool._editing; }
        Q_DISABLE_COPY_MOVE(EditScope)

    private:
        PryxPopupTool &_tool;
    };

    std::vector<ToolAction> actions;
    qint64 selectIndex = 0;

private:
    // The open menu's slash, and the text that followed the caret when it
    // opened: what lies between them is the person's query.
    struct Anchor
    {
        int blockIndex = -1;
        qint64 slash = 0;
        QString tail;
    };
    struct CaretText
    {
        int blockIndex = -1;
        qint64 offset = 0;
        QString text;
    };
    std::optional<CaretText> caretText() const;
    bool caretInQuery() const;
    void onCaretMoved();

    // The caret rectangles of both ends, in the view's coordinates.
    std::optional<QRectF> getRangeSelectRect(const CursorPosition &start, const CursorPosition &end) const;
    void deleteSlash();
    void open(const IndexSelection &range);

    YsEditController &_controller;
    QPointer<ui_kit::PopupWindowWidget> _overlayEntry;
    std::optional<Anchor> _anchor;
    // The slash whose menu Escape closed: block index and offset.
    std::optional<std::pair<int, qint64>> _dismissed;
    int _editing = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace editor
