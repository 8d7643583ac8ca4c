/*
 * Fills the widget with the answer editor and floats a save button over its top right corner. The
 * controller's updateView drives rebuild, which shows the button once an edit controller exists
 * and enables it while there is something unsaved. A click starts the save as a detached
 * coroutine.
 */
#include "app/view/desktop/task/detail/notes/task_issue_editor_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/notes/task_issue_editor_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_editor_surface.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"

#include <QPointer>
#include <QVBoxLayout>

namespace tavrio {

namespace noteText = task_note_text;

TaskIssueEditorView::TaskIssueEditorView(TaskIssueEditorController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _editor = new TaskNoteEditorSurface(&controller->document(), this);
    _editor->setAccessibleName(noteText::kAnswer);
    column->addWidget(_editor);
    _save = new DesktopIconButton(QStringLiteral("save"), 18, tokens.iconButtonStyle(), noteText::kSaveTip, this);
    _save->setFocusPolicy(Qt::StrongFocus);
    QPointer<TaskIssueEditorController> c(controller);
    connect(_save, &QAbstractButton::clicked, this, [c] {
        if (c)
            content::startDetached(c->saveNote(), QStringLiteral("[TaskIssueEditor] save"));
    });
    connect(controller, &TaskIssueEditorController::updateView, this, &TaskIssueEditorView::rebuild);
    rebuild();
}

// Uses _controller without a test, so it may be called only while the controller lives.
void TaskIssueEditorView::rebuild()
{
    _save->setVisible(_controller->editController() != nullptr);
    _save->setEnabled(_controller->unsaved());
    // The button overlaps the editor as its sibling and must stay on top to be seen and clicked.
    _save->raise();
}

void TaskIssueEditorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = _save->sizeHint();
    // The button is outside the layout, so it is placed by hand: in a view 400 wide, a button 28
    // wide starts at 368 and ends 4 before the edge.
    _save->setGeometry(width() - size.width() - 4, 4, size.width(), size.height());
}

} // namespace tavrio
