/*
 * Shows the form for a new or existing link set and saves what was typed. show builds the dialog
 * through createHost and waits for the host's result; the confirm button runs submit, which hands
 * the texts to the controller and emits saved on success. That signal closes the host with true,
 * while cancel and the frame's close request dismiss it. A failed save leaves the form open for
 * another try.
 */
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_dialog.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/search/link_set_list/create_edit_zolt_link_set_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QDebug>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace tavrio {

// Builds the widgets ahead of the dialog, because the frame's constructor already needs the body
// and the buttons. Only the confirm button's text depends on edit.
CreateEditZoltLinkSetDialog::Parts CreateEditZoltLinkSetDialog::makeParts(bool edit)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *title = new DocFormField(kTitleLabel, kTitleEmpty, 1, body);
    auto *intro = new DocFormField(kIntroLabel, QString(), 3, body);
    column->addWidget(title);
    column->addWidget(intro);
    return {body, title, intro, docDialogButton(kCancel, false), docDialogButton(edit ? kUpdate : kCreate, true)};
}

CreateEditZoltLinkSetDialog::CreateEditZoltLinkSetDialog(CreateEditZoltLinkSetController *controller, QWidget *parent)
    : CreateEditZoltLinkSetDialog(controller, makeParts(controller->isEdit()), parent)
{
}

CreateEditZoltLinkSetDialog::CreateEditZoltLinkSetDialog(CreateEditZoltLinkSetController *controller, Parts parts,
                                                         QWidget *parent)
    : DesktopDialogFrame(
        parts.body,
        [&] {
    DesktopDialogFrameOptions options;
    options.title = controller->isEdit() ? kEditTitle : kCreateTitle;
    options.width = kWidth;
    options.actions = {parts.cancel, parts.confirm};
    return options;
        }(),
        parent),
_controller(controller), _title(parts.title), _intro(parts.intro), _cancel(parts.cancel), _confirm(parts.confirm)
{
    controller->setParent(this);
    // Fills titleText and introText from the set, so it must run before the two setText calls.
    controller->onInitState(this, nullptr);
    _title->setText(controller->titleText);
    _intro->setText(controller->introText);
    connect(_confirm, &QPushButton::clicked, this,
            [this] { content::startDetached(submit(), QStringLiteral("[CreateEditZoltLinkSetDialog] save")); });
    if (!controller->isEdit()) {
        QPointer<QLineEdit> edit(_title->lineEdit());
        // Deferred to the event loop, since createHost places the form in its host only after this
        // constructor returns.
        QTimer::singleShot(0, edit, [edit] {
            if (edit)
                edit->setFocus();
        });
    }
}

QCoro::Task<void> CreateEditZoltLinkSetDialog::submit()
{
    // Neither field limits its length; only an empty title is refused.
    if (_saving || !_title->validateNotEmpty(kTitleEmpty))
        co_return;
    // Set before the first suspension, so a second click during the save returns at the check
    // above.
    _saving = true;
    _confirm->setEnabled(false);
    _controller->titleText = _title->text();
    _controller->introText = _intro->text();
    // The dialog may be destroyed while the save is awaited; the check after it keeps the rest
    // from touching members of a deleted object.
    QPointer<CreateEditZoltLinkSetDialog> self(this);
    bool ok = true;
    try {
        co_await _controller->createOrUpdateLinkSet();
    } catch (const std::exception &e) {
        // The form stays open with its input.
        qWarning().noquote() << "[CreateEditZoltLinkSetDialog] save failed:" << e.what();
        ok = false;
    }
    if (!self)
        co_return;
    _saving = false;
    _confirm->setEnabled(true);
    // Comes last because saved closes the host; the flag and the button are restored by then.
    if (ok)
        Q_EMIT saved();
}

DesktopDialogHost *CreateEditZoltLinkSetDialog::createHost(QWidget *context,
                                                           std::optional<cloud_client::ZoltLinkSet> linkSet)
{
    auto *dialog = new CreateEditZoltLinkSetDialog(new CreateEditZoltLinkSetController(std::move(linkSet)));
    auto *host = new DesktopDialogHost(context, dialog, true);
    QPointer<DesktopDialogHost> guard(host);
    connect(dialog, &CreateEditZoltLinkSetDialog::saved, host, [guard] {
        if (guard)
            guard->closeWith(true);
    });
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<bool> CreateEditZoltLinkSetDialog::show(QWidget *context, std::optional<cloud_client::ZoltLinkSet> linkSet)
{
    const auto result = co_await showDesktopDialog(createHost(context, std::move(linkSet)));
    // An empty result counts as not saved, like a false one.
    co_return result && result->toBool();
}

} // namespace tavrio
