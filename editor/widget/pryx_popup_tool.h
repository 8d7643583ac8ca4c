#pragma once

#include "editor/state/cursor_position.h"

#include "ui_kit/popup/popup_window_widget.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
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
    explicit PryxPopupTool(YsEditController &controller);
    ~PryxPopupTool();

    // Without force the menu is only refreshed while it is open.
    void show(bool force = false);
    void hide();
    bool isShowing() const;
    void toUp();
    void toDown();
    // Runs the highlighted entry, then closes the menu.
    void enter();

    std::optional<IndexSelection> getSlashRange() const;
    std::vector<ToolAction> allActions();
    ui_kit::PopupWindowWidget *overlayEntry() const { return _overlayEntry; }

    std::vector<ToolAction> actions;
    qint64 selectIndex = 0;

private:
    // The caret rectangles of both ends, in the view's coordinates.
    std::optional<QRectF> getRangeSelectRect(const CursorPosition &start, const CursorPosition &end) const;
    void deleteSlash();
    void open(const IndexSelection &range);

    YsEditController &_controller;
    QPointer<ui_kit::PopupWindowWidget> _overlayEntry;
};

} // namespace editor
