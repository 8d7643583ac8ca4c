#pragma once

#include "editor/widget/edit_surface.h"
#include "editor/widget/modal_container.h"

#include <QPointer>
#include <QWidget>

class QStackedWidget;

namespace editor {
class YsEditController;
}

namespace tavrio {

class ProgressRing;
class TaskNoteDocument;

// The editor of a task pane's document: a progress ring until the document
// has an editor, then the editor; each new editor gets a fresh surface.
class TaskNoteEditorSurface final : public QWidget
{
    Q_OBJECT

public:
    explicit TaskNoteEditorSurface(TaskNoteDocument *document, QWidget *parent = nullptr);
    ~TaskNoteEditorSurface() override;

    editor::EditSurface *surface() const { return _surface; }
    ProgressRing *progress() const { return _progress; }
    // Binds the document's current editor, if it changed.
    void refresh();

private:
    void release();

    TaskNoteDocument *_document;
    QStackedWidget *_stack;
    ProgressRing *_progress;
    QWidget *_editorPage;
    QPointer<editor::ModalContainer> _container;
    QPointer<editor::EditSurface> _surface;
    editor::YsEditController *_bound = nullptr;
};

} // namespace tavrio
