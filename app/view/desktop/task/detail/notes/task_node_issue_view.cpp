/*
 * Shows the question input above a scrolling column with one row per issue of the controller's
 * list. Typed text goes to the controller and comes back through its change signal, which is also
 * how the field is cleared after an add. On updateView the rows are thrown away and built again
 * from the controller, so a row holds no state that has to survive.
 */
#include "app/view/desktop/task/detail/notes/task_node_issue_view.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/notes/task_issue_row.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tavrio {

namespace noteText = task_note_text;

TaskNodeIssueView::TaskNodeIssueView(TaskNodeIssueController *controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    const auto &tokens = DesktopLayoutTokens::current();
    setAccessibleName(QStringLiteral("问题"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(16, 8, 16, 8);
    inputRow->setSpacing(8);
    _input = new QLineEdit(this);
    _input->setPlaceholderText(noteText::kIssueHint);
    _input->setAccessibleName(noteText::kIssueHint);
    _input->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(_input);
    inputRow->addWidget(_input, 1);
    _add = new DesktopIconButton(QStringLiteral("add"), 20, tokens.primaryButtonStyle(), noteText::kAddIssue, this);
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
    // The stretch takes the spare height and keeps the rows at the top; rebuild() inserts ahead of
    // it.
    _list->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // textEdited reports the user's typing but not setText(), so the handler below cannot loop
    // back here. Its comparison matters too: setting the same text again would move the cursor to
    // the end while typing.
    connect(_input, &QLineEdit::textEdited, controller, &TaskNodeIssueController::setInputText);
    connect(controller, &TaskNodeIssueController::inputTextChanged, this, [this](const QString &value) {
        if (_input->text() != value)
            _input->setText(value);
    });
    connect(controller, &TaskNodeIssueController::focusInputRequested, _input, [this] { _input->setFocus(); });
    connect(_input, &QLineEdit::returnPressed, this, [this] {
        add();
        _input->setFocus();
    });
    connect(_add, &QAbstractButton::clicked, this, &TaskNodeIssueView::add);
    connect(controller, &TaskNodeIssueController::updateView, this, &TaskNodeIssueView::rebuild);
    connect(controller, &TaskNodeIssueController::toastRequested, this,
            [this](const QString &message) { Toast::show(this, message); });
    rebuild();
}

void TaskNodeIssueView::add()
{
    // Takes over what the field shows, including text put there by setText(), because
    // addIssueText() reads the controller's copy.
    _controller->setInputText(_input->text());
    content::startDetached(_controller->addIssueText(), QStringLiteral("[TaskNodeIssue] add"));
}

void TaskNodeIssueView::rebuild()
{
    // toggleExpand() emits updateView directly, so this can run inside a row's own handler;
    // deleteLater() lets that handler finish. Until then the row is out of the layout but still a
    // child of the list, hence the hide().
    for (auto *row : _rows) {
        _list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    _rows.clear();
    int at = 0;
    for (const auto &issue : _controller->issues()) {
        auto *row = new TaskIssueRow(_controller, issue);
        // Three rows go to indexes 0, 1 and 2, which leaves the stretch at 3. The layout also
        // gives each row its parent.
        _list->insertWidget(at++, row);
        _rows << row;
    }
}

} // namespace tavrio
