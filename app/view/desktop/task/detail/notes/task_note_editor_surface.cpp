/*
 * Shows a document's editor and keeps the widgets in step with it through two signals. Before the
 * document drops an editor, release() unhooks and deletes the widgets; on changed, refresh() picks
 * the page and builds new widgets if the controller is a different one. The controller belongs to
 * the document, so it must never stay bound past release().
 */
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/image_viewer.h"
#include "app/view/desktop/task/detail/notes/task_note_document.h"
#include "app/view/desktop/task/detail/notes/task_note_edit_theme.h"
#include "app/widgets/app/progress_ring.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"
#include "editor/widget/modal_container.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace tavrio {

TaskNoteEditorSurface::TaskNoteEditorSurface(TaskNoteDocument *document, QWidget *parent)
    : QWidget(parent), _document(document)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto *loading = new QWidget;
    auto *centre = new QVBoxLayout(loading);
    _progress = new ProgressRing(loading);
    centre->addStretch(1);
    centre->addWidget(_progress, 0, Qt::AlignCenter);
    centre->addStretch(1);
    _stack->addWidget(loading);
    _editorPage = new QWidget;
    auto *column = new QVBoxLayout(_editorPage);
    column->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_editorPage);
    connect(document, &TaskNoteDocument::editorAboutToChange, this, &TaskNoteEditorSurface::release);
    connect(document, &TaskNoteDocument::changed, this, &TaskNoteEditorSurface::refresh);
    // The document may already hold an editor, whose signals went out before this surface was
    // connected.
    refresh();
}

TaskNoteEditorSurface::~TaskNoteEditorSurface()
{
    release();
}

void TaskNoteEditorSurface::release()
{
    // The controller is detached first, while both it and the surface still exist.
    if (_surface)
        _surface->setController(nullptr);
    // The QPointer turns null after the delete, so a second release(), as from refresh() or the
    // destructor, does nothing here.
    delete _container;
    // Must be cleared: a new controller could get the old one's address and be taken for already
    // bound.
    _bound = nullptr;
}

void TaskNoteEditorSurface::refresh()
{
    editor::YsEditController *editor = _document->editController();
    _stack->setCurrentIndex(editor ? 1 : 0);
    // changed also fires on each edit and save; returning here keeps the surface, and with it the
    // view, while the user types.
    if (editor == _bound)
        return;
    release();
    if (!editor)
        return;
    _surface = new editor::EditSurface;
    _surface->setAccessibleName(accessibleName());
    ImageViewer::openFrom(*_surface);
    _container = new editor::ModalContainer(editor->modalController(), _surface, _editorPage);
    static_cast<QVBoxLayout *>(_editorPage->layout())->addWidget(_container, 1);
    editor->setTheme(taskNoteEditTheme(DesktopLayoutTokens::current(), palette().color(QPalette::Highlight)));
    _surface->setController(editor);
    _bound = editor;
}

} // namespace tavrio
