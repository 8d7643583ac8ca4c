/*
 * Builds a dialog around one line edit, prefilled with an issue's title, and passes the confirmed
 * text to the issue controller. The confirm button and Enter share one accept step, which starts a
 * detached coroutine that awaits the controller's title update and then closes the dialog. Dialog
 * and controller are held through guarded pointers, since either may be gone before the update
 * ends.
 */
#include "app/view/desktop/task/detail/notes/task_issue_title_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/detail/notes/task_node_issue_controller.h"
#include "app/view/desktop/task/detail/notes/task_note_texts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace noteText = task_note_text;

DesktopDialogHost *TaskIssueTitleDialog::open(QWidget *context, TaskNodeIssueController *controller,
                                              const cloud_client::ZoltTaskNodeIssue &issue)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(DesktopLayoutTokens::Space::sm);
    auto *label = new QLabel(noteText::kIssueTitleLabel, content);
    label->setFont(tokens.font(13));
    column->addWidget(label);
    auto *edit = new QLineEdit(issue.title.value_or(QString()), content);
    edit->setObjectName(QStringLiteral("taskIssueTitleField"));
    edit->setAccessibleName(noteText::kIssueTitleLabel);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    label->setBuddy(edit);
    column->addWidget(edit);
    auto *cancel = docDialogButton(noteText::kCancel, false);
    auto *confirm = docDialogButton(noteText::kConfirm, true);
    // Enter is the field's: a default button would close on a blank title.
    for (auto *button : {cancel, confirm}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    DesktopDialogFrameOptions options;
    options.title = noteText::kEditIssueTitle;
    options.icon = QStringLiteral("edit");
    options.width = 380;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    // Qt deletes the host once it is closed, so a caller that keeps the returned pointer needs a
    // guard of its own.
    host->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<DesktopDialogHost> guard(host);
    QPointer<TaskNodeIssueController> owner(controller);
    // The disabled confirm button doubles as the "already running" mark. Disabling it stops
    // further clicks but not Enter, which comes from the field, so the state is tested here too.
    auto accept = [guard, owner, edit, confirm, issue] {
        if (!guard || !owner || !confirm->isEnabled() || edit->text().trimmed().isEmpty())
            return;
        confirm->setEnabled(false);
        // The coroutine lambda captures nothing and takes its state as parameters. Those are kept
        // in the coroutine frame, while the closure itself is gone after this statement, so
        // captures would dangle after the first suspension.
        content::startDetached(
            [](QPointer<DesktopDialogHost> h, QPointer<TaskNodeIssueController> c, cloud_client::ZoltTaskNodeIssue i,
               QString title) -> QCoro::Task<void> {
                if (c)
                    co_await c->updateTitle(std::move(i), std::move(title));
                if (h)
                    h->closeWith(true);
            }(guard, owner, issue, edit->text()),
            QStringLiteral("[TaskIssueTitleDialog]"));
    };
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(edit, &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    host->open();
    // Runs once control is back in the event loop, after open() has finished. With the field as
    // context, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
    return host;
}

QLineEdit *TaskIssueTitleDialog::field(DesktopDialogHost *host)
{
    // The name must match the one set in open(). A null host gives null.
    return host ? host->findChild<QLineEdit *>(QStringLiteral("taskIssueTitleField")) : nullptr;
}

} // namespace tavrio
