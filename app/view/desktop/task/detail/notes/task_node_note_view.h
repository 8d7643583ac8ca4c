#pragma once

#include "app/view/desktop/note/note_menu_entries.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QStackedWidget;

namespace ui_kit {
class SplitLayout;
}

namespace tavrio {

class DesktopIconButton;
class OutlineTree;
class TaskNodeNoteController;
class TaskNoteEditorSurface;

// The "笔记" tab: the item's note in the editor, the outline at the right
// (closed at first) and the save, outline and menu buttons over the top edge.
class TaskNodeNoteView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kButtonRow = 36;

    explicit TaskNodeNoteView(TaskNodeNoteController *controller, QWidget *parent = nullptr);
    ~TaskNodeNoteView() override;

    TaskNodeNoteController *controller() const { return _controller; }
    TaskNoteEditorSurface *editor() const { return _editor; }
    DesktopIconButton *saveButton() const { return _save; }
    DesktopIconButton *outlineButton() const { return _outlineButton; }
    DesktopIconButton *moreButton() const { return _more; }
    std::vector<NoteMenuEntry> menuEntries();
    void showMenu();
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    TaskNodeNoteController *_controller;
    QPointer<TaskNodeNoteController> _alive;
    QStackedWidget *_stack;
    ui_kit::SplitLayout *_split;
    OutlineTree *_outline;
    TaskNoteEditorSurface *_editor;
    QWidget *_buttons;
    DesktopIconButton *_save;
    DesktopIconButton *_outlineButton;
    DesktopIconButton *_more;
};

// The pane menus of a task note: 180 wide, 40-high entries, under the anchor's right edge.
void showTaskNoteMenu(QWidget *anchor, const std::vector<NoteMenuEntry> &entries);

} // namespace tavrio
