#include "app/view/desktop/doc/update_doc_dialog.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/view/desktop/doc/update_doc_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QPushButton>

namespace tavrio {

namespace {

DesktopDialogFrameOptions updateDocFrameOptions(QPushButton *cancel, QPushButton *create)
{
    DesktopDialogFrameOptions options;
    options.title = UpdateDocDialog::kTitle;
    options.icon = QStringLiteral("edit_note");
    options.width = UpdateDocDialog::kWidth;
    options.actions = {cancel, create};
    return options;
}

} // namespace

UpdateDocDialog::Parts UpdateDocDialog::makeParts(UpdateDocController *controller)
{
    return {new DocRepoForm(controller, {kTitleLabel, kTitleEmpty, kDescriptionLabel}),
            docDialogButton(kCancel, false), docDialogButton(kCreate, true)};
}

UpdateDocDialog::UpdateDocDialog(UpdateDocController *controller, QWidget *parent)
    : UpdateDocDialog(controller, makeParts(controller), parent)
{
}

UpdateDocDialog::UpdateDocDialog(UpdateDocController *controller, Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.form, updateDocFrameOptions(parts.cancel, parts.create), parent), _controller(controller),
      _form(parts.form), _cancel(parts.cancel), _create(parts.create)
{
    content::startDetached(controller->onInitState(), QStringLiteral("[UpdateDocDialog] tags"));
    connect(_create, &QPushButton::clicked, this,
            [this] { content::startDetached(submit(), QStringLiteral("[UpdateDocDialog] save")); });
}

DesktopDialogHost *UpdateDocDialog::createHost(QWidget *context, cloud_client::DuvuZirRepository repo,
                                               QString spaceId)
{
    auto *controller = new UpdateDocController(std::move(repo), std::move(spaceId));
    auto *dialog = new UpdateDocDialog(controller);
    auto *host = new DesktopDialogHost(context, dialog, true);
    controller->setParent(host);
    connect(dialog, &UpdateDocDialog::saved, host, [host] { host->closeWith(true); });
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<bool> UpdateDocDialog::show(QWidget *context, cloud_client::DuvuZirRepository repo)
{
    const auto result = co_await showDesktopDialog(createHost(context, std::move(repo)));
    co_return result && result->toBool();
}

QCoro::Task<void> UpdateDocDialog::submit()
{
    if (_saving || !_form->validate())
        co_return;
    _saving = true;
    QPointer<UpdateDocDialog> self(this);
    const bool ok = co_await _controller->updateDoc();
    if (!self)
        co_return;
    _saving = false;
    // A failed save keeps the dialog open for another try.
    if (ok)
        emit saved();
}

} // namespace tavrio
