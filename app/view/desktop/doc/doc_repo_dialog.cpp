/*
 * Builds the shared repository dialog and runs its save. The form and both buttons are made before
 * the frame, since the frame's constructor takes them as arguments; the private constructor then
 * keeps the pointers. Confirming starts submit(), which validates, awaits the save callback and
 * emits saved. hostFor() turns that signal into closing with true, and cancel or a close request
 * into a dismissal.
 */
#include "app/view/desktop/doc/doc_repo_dialog.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QPushButton>

namespace tavrio {

namespace {

DesktopDialogFrameOptions frameOptions(const DocRepoDialog::Texts &texts, QPushButton *cancel, QPushButton *confirm)
{
    DesktopDialogFrameOptions options;
    options.title = texts.title;
    options.icon = texts.icon;
    options.width = DocRepoDialog::kWidth;
    options.actions = {cancel, confirm};
    return options;
}

} // namespace

DocRepoDialog::Parts DocRepoDialog::makeParts(DocRepoFormController *controller, const Texts &texts)
{
    return {new DocRepoForm(controller, {texts.titleLabel, texts.titleEmpty, texts.descriptionLabel}),
            docDialogButton(kCancel, false), docDialogButton(texts.confirm, true)};
}

DocRepoDialog::DocRepoDialog(DocRepoFormController *controller, const Texts &texts, Save save, QWidget *parent)
    : DocRepoDialog(texts, std::move(save), makeParts(controller, texts), parent)
{
}

DocRepoDialog::DocRepoDialog(const Texts &texts, Save save, Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.form, frameOptions(texts, parts.cancel, parts.confirm), parent), _save(std::move(save)),
      _form(parts.form), _cancel(parts.cancel), _confirm(parts.confirm)
{
    connect(_confirm, &QPushButton::clicked, this,
            [this] { content::startDetached(submit(), QStringLiteral("[DocRepoDialog] save")); });
}

DesktopDialogHost *DocRepoDialog::hostFor(QWidget *context, DocRepoDialog *dialog, QObject *controller)
{
    auto *host = new DesktopDialogHost(context, dialog, true);
    // The form keeps only a raw pointer to the controller, so the controller's life is tied to the
    // host that carries the dialog.
    controller->setParent(host);
    connect(dialog, &DocRepoDialog::saved, host, [host] { host->closeWith(true); });
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<void> DocRepoDialog::submit()
{
    // A second click during a running save does nothing. validate() also copies the fields into
    // the controller, so it has to run before _save() reads them.
    if (_saving || !_form->validate())
        co_return;
    _saving = true;
    QPointer<DocRepoDialog> self(this);
    const bool ok = co_await _save();
    // The dialog may be destroyed while the save runs; the guard is tested before any member is
    // touched again.
    if (!self)
        co_return;
    _saving = false;
    // A failed save keeps the dialog open for another try.
    if (ok)
        emit saved();
}

} // namespace tavrio
