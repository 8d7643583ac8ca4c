/*
 * Wraps an editor widget in a painted frame that shows focus and error states. The constructor
 * strips the editor's own frame and background, and an event filter on it triggers a repaint of
 * the wrapper when focus moves. Each paint first runs the editor's palette update, then draws the
 * frame from the editor's focus and the error flag.
 */
#include "app/view/mobile/task/edit/task_edit_field.h"

#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tavrio {

TaskEditField::TaskEditField(QWidget *editor, const QString &hintText, QWidget *parent)
    : QWidget(parent), _editor(editor)
{
    auto *column = new QVBoxLayout(this);
    auto *box = qobject_cast<QComboBox *>(editor);
    // A drop-down draws its own arrow; it needs less inner space than text.
    column->setContentsMargins(box ? 6 : 12, box ? 4 : 8, box ? 6 : 12, box ? 4 : 8);
    column->addWidget(editor);
    editor->installEventFilter(this);
    editor->setFont(MobileKitStyle::font(14));
    editor->setAutoFillBackground(false);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setFrame(false);
        if (!hintText.isEmpty())
            line->setPlaceholderText(hintText);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
        text->setFrameShape(QFrame::NoFrame);
        text->viewport()->setAutoFillBackground(false);
        // The wrapper's margins already give the inner space; the document's own margin would add
        // to it.
        text->document()->setDocumentMargin(0);
        if (!hintText.isEmpty())
            text->setPlaceholderText(hintText);
    } else if (box) {
        box->setFrame(false);
    }
    // Giving focus to the wrapper gives it to the editor.
    setFocusProxy(editor);
    applyColours();
}

void TaskEditField::applyColours()
{
    const TaskEditPalette colours = TaskEditPalette::of();
    // paintEvent() calls this every time, and setting a palette makes the editor repaint, so the
    // work is skipped while the theme's text colour is unchanged.
    if (colours.text.rgba() == _appliedText)
        return;
    _appliedText = colours.text.rgba();
    QPalette pal = _editor->palette();
    // Transparent base, window and button roles let the wrapper's fill show through.
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        pal.setColor(role, Qt::transparent);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, colours.text);
    pal.setColor(QPalette::PlaceholderText, colours.hintText());
    pal.setColor(QPalette::Highlight, TaskEditPalette::of().accent);
    _editor->setPalette(pal);
}

void TaskEditField::setError(bool error)
{
    if (_error == error)
        return;
    _error = error;
    update();
}

bool TaskEditField::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the base class returns false, so the editor still receives the event.
    if (watched == _editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TaskEditField::mouseReleaseEvent(QMouseEvent *event)
{
    // The inner space belongs to the field: a tap there focuses the editor.
    if (event->button() == Qt::LeftButton)
        _editor->setFocus(Qt::MouseFocusReason);
    QWidget::mouseReleaseEvent(event);
}

void TaskEditField::paintEvent(QPaintEvent *)
{
    applyColours();
    QPainter p(this);
    TaskEditPalette::of().inputDecoration(p, QRectF(rect()), _editor->hasFocus(), _error);
}

} // namespace tavrio
