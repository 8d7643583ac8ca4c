/*
 * Builds and shows a dialog with one name field, whose text goes to a coroutine given by the
 * caller. Confirm and Enter share one path: it locks the button, awaits the caller's work, then
 * closes the host. createHost() only builds and open() also shows, so the dialog can be had
 * without being displayed.
 */
#include "app/view/desktop/task/tree/task_node_name_dialog.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/task/tree/task_node_texts.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace text = task_node_text;

DesktopDialogHost *TaskNodeNameDialog::createHost(QWidget *context, const QString &title, const QString &initial,
                                                  Submit submit)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(initial, content);
    // field() finds the edit by this object name, so the two strings must stay equal.
    edit->setObjectName(QStringLiteral("taskNodeNameField"));
    edit->setPlaceholderText(text::kNameHint);
    edit->setAccessibleName(text::kNameHint);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    column->addWidget(edit);
    auto *cancel = docDialogButton(text::kCancel, false);
    auto *confirm = docDialogButton(text::kConfirm, true);
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = QStringLiteral("playlist_add");
    options.width = 360;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QPointer<DesktopDialogHost> guard(host);
    auto accept = [guard, edit, confirm, submit = std::move(submit)] {
        // A second Enter while the first one is written adds nothing more.
        if (!guard || !confirm->isEnabled())
            return;
        // The disabled button doubles as the "being written" mark that the check above reads, for
        // clicks and Enter alike.
        confirm->setEnabled(false);
        const QString name = edit->text();
        // The lambda captures nothing and takes its values as parameters, because a coroutine
        // keeps its parameters in its frame, while captures would end with the temporary lambda.
        content::startDetached(
            [](QPointer<DesktopDialogHost> h, Submit s, QString n) -> QCoro::Task<void> {
                // The host may be gone after this wait, hence the weak pointer checked before
                // closing.
                co_await s(n);
                if (h)
                    h->closeWith(true);
            }(guard, submit, name),
            QStringLiteral("[TaskNodeNameDialog]"));
    };
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(edit, &QLineEdit::returnPressed, host, accept);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    // Put off until the event loop runs, as the dialog is not yet shown here; with the edit as
    // context, nothing runs if it is destroyed first. Selecting the text lets typing replace the
    // old name in a rename.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
    return host;
}

// The dialog's result is not used: the submit coroutine has already done the work by the time the
// host closes with true.
void TaskNodeNameDialog::open(QWidget *context, const QString &title, const QString &text, Submit submit)
{
    QPointer<DesktopDialogHost> host = createHost(context, title, text, std::move(submit));
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeNameDialog] show"));
}

// Gives null for a null host as well as for one without the field.
QLineEdit *TaskNodeNameDialog::field(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("taskNodeNameField")) : nullptr;
}

} // namespace tavrio
