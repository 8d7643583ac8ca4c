#pragma once

#include <QWidget>

namespace tavrio {

class DesktopIconButton;
class TaskIssueEditorController;
class TaskNoteEditorSurface;

// The answer editor inside an expanded issue row, with its save button at the top right.
class TaskIssueEditorView final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskIssueEditorView(TaskIssueEditorController *controller, QWidget *parent = nullptr);

    TaskIssueEditorController *controller() const { return _controller; }
    TaskNoteEditorSurface *editor() const { return _editor; }
    DesktopIconButton *saveButton() const { return _save; }
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TaskIssueEditorController *_controller;
    TaskNoteEditorSurface *_editor;
    DesktopIconButton *_save;
};

} // namespace tavrio
