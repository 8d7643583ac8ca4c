/*
 * Puts a note field and an add button above a scrolling list of rows and keeps both in step with
 * the controller. Typed text goes to the controller, and its inputTextChanged writes back, for
 * example to empty the field after a note was added. Each updateView replaces all rows through
 * rebuild(), so a row never has to update itself. The first showing of the widget starts a load.
 */
#include "app/view/desktop/task/detail/progress/task_node_progress_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/progress/task_node_progress_controller.h"
#include "app/view/desktop/task/detail/progress/task_progress_row.h"
#include "app/view/desktop/task/detail/progress/task_progress_texts.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace tavrio {

namespace progressText = task_progress_text;

TaskNodeProgressView::TaskNodeProgressView(TaskNodeProgressController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("进展"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 8, 16, 8);
    inputRow->setSpacing(8);
    _input = new QLineEdit(this);
    _input->setPlaceholderText(progressText::kInputHint);
    _input->setAccessibleName(progressText::kInputHint);
    _input->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_input);
    inputRow->addWidget(_input, 1);
    _add = new DesktopIconButton(QStringLiteral("add"), 20, tokens.primaryButtonStyle(), progressText::kAdd, this);
    _add->setFixedSize(DesktopLayoutTokens::Control::comfortable, DesktopLayoutTokens::Control::comfortable);
    _add->setFocusPolicy(Qt::StrongFocus);
    inputRow->addWidget(_add);
    column->addLayout(inputRow);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *body = new QWidget;
    _list = new QVBoxLayout(body);
    _list->setContentsMargins(0, 0, 0, 0);
    _list->setSpacing(0);
    // The rows are inserted before this stretch, which takes the spare height and keeps a short
    // list at the top.
    _list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(_input, &QLineEdit::textEdited, controller, &TaskNodeProgressController::setInputText);
    // textEdited reports only user edits, so setText does not call the controller back. The
    // comparison skips the echo of the user's own typing; setting the same text again would move
    // the cursor to the end.
    connect(controller, &TaskNodeProgressController::inputTextChanged, this, [this](const QString &value) {
        if (_input->text() != value)
            _input->setText(value);
    });
    connect(_input, &QLineEdit::returnPressed, this, &TaskNodeProgressView::add);
    connect(_add, &QAbstractButton::clicked, this, &TaskNodeProgressView::add);
    connect(controller, &TaskNodeProgressController::updateView, this, &TaskNodeProgressView::rebuild);
    // Shows the records the controller already had before updateView was connected.
    rebuild();
}

void TaskNodeProgressView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Attached: the log loads once here, then after each note added or deleted.
    if (std::exchange(_attached, true))
        return;
    // With no task yet nothing is loaded here, and later showings do not try again; setTask starts
    // the load itself.
    if (_controller->taskId())
        content::startDetached(_controller->fetchRecordList(), QStringLiteral("[TaskNodeProgress] show"));
}

void TaskNodeProgressView::add()
{
    // Also takes over text that was put into the field by setText, which textEdited does not
    // report.
    _controller->setInputText(_input->text());
    content::startDetached(_controller->addProgressText(), QStringLiteral("[TaskNodeProgress] add"));
}

void TaskNodeProgressView::rebuild()
{
    // A rebuild can be set off by an action of one of these rows, so they are deleted later from
    // the event loop, not on the spot. Until then they are hidden, so that old and new rows do not
    // show together.
    for (auto *row : _rows) {
        _list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    _rows.clear();
    int at = 0;
    for (const auto &record : _controller->recordList()) {
        auto *row = new TaskProgressRow(_controller, record);
        // The layout gives the row its parent, the scroll body. Counting up from 0 keeps the
        // controller's order and leaves the stretch last.
        _list->insertWidget(at++, row);
        _rows << row;
    }
}

} // namespace tavrio
