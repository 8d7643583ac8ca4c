/*
 * Puts the questions of the files pane on screen: file pickers, a rename and a delete dialog, and
 * toasts, tied to one context widget. The two ask methods build a dialog and show it detached, so
 * the caller gets its answer through the submitted work and not through a return value. Confirming
 * runs that work and closes the dialog once it returns normally. The context is held weakly, and
 * no rename or delete dialog is built after it has gone.
 */
#include "app/view/desktop/task/detail/files/task_node_file_dialogs.h"

#include "app/service/content/content_support.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/task/detail/files/task_node_file_texts.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "ui_kit/popup/dialog_controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tavrio {

namespace fileText = task_node_file_text;

namespace {

QPushButton *actionButton(const QString &label, const char *variant)
{
    auto *b = new QPushButton(label);
    // The application style draws it from the token button styles.
    b->setProperty("tavrioVariant", QString::fromLatin1(variant));
    b->setAccessibleName(label);
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(DesktopLayoutTokens::Control::button);
    return b;
}

// Runs `work` on a press; the dialog closes once it has returned, and stays
// open (the button usable again) when it threw.
void closeAfter(DesktopDialogHost *host, QPushButton *button, std::function<QCoro::Task<void>()> work)
{
    // Both widgets may be destroyed while the work runs, so they are held weakly and tested again
    // at the end.
    QPointer<DesktopDialogHost> guard(host);
    QPointer<QPushButton> pressed(button);
    // The disabled button marks work in progress. Enter in the name field arrives here without
    // passing through the button, so this test is what stops a second run.
    if (!pressed->isEnabled())
        return;
    pressed->setEnabled(false);
    content::startDetached(
        [](QPointer<DesktopDialogHost> h, QPointer<QPushButton> b,
           std::function<QCoro::Task<void>()> run) -> QCoro::Task<void> {
            bool done = false;
            try {
                // The function is a parameter and so lives in this coroutine's frame; captures of
                // a coroutine lambda inside it stay valid until the work has finished.
                co_await run();
                done = true;
            } catch (const std::exception &) {
            }
            if (done && h)
                h->closeWith(true);
            else if (b)
                b->setEnabled(true);
        }(guard, pressed, std::move(work)),
        QStringLiteral("[TaskNodeFileDialog]"));
}

// Frames the content with its two buttons. Cancel and the frame's own close request both dismiss
// the dialog; confirm is left unconnected, for the caller to attach its work.
DesktopDialogHost *hostFor(QWidget *context, QWidget *content, const QString &title, const QString &icon,
                           QPushButton *cancel, QPushButton *confirm)
{
    DesktopDialogFrameOptions options;
    options.title = title;
    options.icon = icon;
    options.width = 380;
    options.actions = {cancel, confirm};
    auto *frame = new DesktopDialogFrame(content, options);
    auto *host = new DesktopDialogHost(context, frame, true);
    QObject::connect(cancel, &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    QObject::connect(frame, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

void showDetached(DesktopDialogHost *host)
{
    content::startDetached(
        [](QPointer<DesktopDialogHost> h) -> QCoro::Task<void> { co_await showDesktopDialog(h); }(host),
        QStringLiteral("[TaskNodeFileDialog] show"));
}

} // namespace

QCoro::Task<QStringList> TaskNodeFileDialogs::pickFiles()
{
    co_return co_await FileDialogService::openFiles(_context.data(), fileText::kPickTitle);
}

QCoro::Task<std::optional<QString>> TaskNodeFileDialogs::pickSavePath(QString suggestedName)
{
    co_return co_await FileDialogService::saveFile(_context.data(), fileText::kSaveTitle, suggestedName);
}

// Builds the dialog without showing it; askRename does that.
DesktopDialogHost *TaskNodeFileDialogs::createRenameHost(QWidget *context, const QString &currentName,
                                                         SubmitName submit)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(currentName, content);
    edit->setObjectName(QStringLiteral("taskFileNameField"));
    edit->setPlaceholderText(fileText::kRenameHint);
    edit->setAccessibleName(fileText::kRenameHint);
    edit->setMinimumHeight(DesktopLayoutTokens::Control::comfortable);
    ui_kit::styleDialogField(edit);
    column->addWidget(edit);
    auto *cancel = actionButton(fileText::kCancel, "text");
    auto *confirm = actionButton(fileText::kConfirm, "filled");
    auto *host = hostFor(context, content, fileText::kRenameTitle, QStringLiteral("edit"), cancel, confirm);
    // Shared by the confirm button and the Enter key. It keeps its own copy of submit, so after a
    // failure it can run again with whatever the field then holds.
    auto accept = [host, edit, confirm, submit = std::move(submit)] {
        // The name as typed: an empty one is accepted too.
        const QString name = edit->text();
        // The text goes in by value, so typing on while the rename runs doesn't change the name
        // being written.
        closeAfter(host, confirm, [submit, name] { return submit(name); });
    };
    QObject::connect(confirm, &QPushButton::clicked, host, accept);
    QObject::connect(edit, &QLineEdit::returnPressed, host, accept);
    // The field isn't on screen yet, so focus waits for the next turn of the event loop. With the
    // field as context object, the call is dropped if the field is deleted first.
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
    return host;
}

DesktopDialogHost *TaskNodeFileDialogs::createDeleteHost(QWidget *context, const QString &message, Submit submit)
{
    const auto &tokens = DesktopLayoutTokens::current();
    auto *label = new QLabel(message);
    label->setObjectName(QStringLiteral("taskFileDeleteMessage"));
    label->setWordWrap(true);
    // The message contains a file name, and automatic format detection could read one like
    // "<b>a</b>.txt" as markup and hide part of it.
    label->setTextFormat(Qt::PlainText);
    label->setFont(tokens.dialogBodyStyle().font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, tokens.dialogBodyStyle().color);
    label->setPalette(pal);
    auto *cancel = actionButton(fileText::kCancel, "text");
    auto *remove = actionButton(fileText::kDelete, "danger");
    auto *host = hostFor(context, label, fileText::kDeleteTitle, QStringLiteral("delete"), cancel, remove);
    // Removal needs a press of this button; closeAfter gets a copy of submit, so a failed delete
    // can be tried again.
    QObject::connect(remove, &QPushButton::clicked, host,
                     [host, remove, submit = std::move(submit)] { closeAfter(host, remove, submit); });
    return host;
}

// Finds the field by object name, which must stay the same as the one set in createRenameHost.
// Gives null for a null host or a dialog without that field.
QLineEdit *TaskNodeFileDialogs::renameField(DesktopDialogHost *host)
{
    return host ? host->findChild<QLineEdit *>(QStringLiteral("taskFileNameField")) : nullptr;
}

void TaskNodeFileDialogs::askRename(QString currentName, SubmitName submit)
{
    if (_context)
        showDetached(createRenameHost(_context, currentName, std::move(submit)));
}

void TaskNodeFileDialogs::askDelete(QString message, Submit submit)
{
    if (_context)
        showDetached(createDeleteHost(_context, message, std::move(submit)));
}

void TaskNodeFileDialogs::toast(QString message)
{
    Toast::show(_context.data(), message);
}

} // namespace tavrio
