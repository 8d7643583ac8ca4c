#include "app/view/desktop/doc/create_doc_dialog.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/view/desktop/doc/doc_repo_form_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include <QPointer>
#include <QPushButton>

namespace tavrio {

namespace {

DesktopDialogFrameOptions createDocFrameOptions(QPushButton *cancel, QPushButton *create)
{
    DesktopDialogFrameOptions options;
    options.title = CreateDocDialog::kTitle;
    options.icon = QStringLiteral("inventory_2");
    options.width = CreateDocDialog::kWidth;
    options.actions = {cancel, create};
    return options;
}

} // namespace

CreateDocDialog::Parts CreateDocDialog::makeParts(CreateDocController *controller)
{
    return {new DocRepoForm(controller, {kTitleLabel, kTitleEmpty, kDescriptionLabel}),
            docDialogButton(kCancel, false), docDialogButton(kCreate, true)};
}

CreateDocDialog::CreateDocDialog(CreateDocController *controller, QWidget *parent)
    : CreateDocDialog(controller, makeParts(controller), parent)
{
}

CreateDocDialog::CreateDocDialog(CreateDocController *controller, Parts parts, QWidget *parent)
    : DesktopDialogFrame(parts.form, createDocFrameOptions(parts.cancel, parts.create), parent), _controller(controller),
      _form(parts.form), _cancel(parts.cancel), _create(parts.create)
{
    connect(_create, &QPushButton::clicked, this,
            [this] { content::startDetached(submit(), QStringLiteral("[CreateDocDialog] create")); });
}

DesktopDialogHost *CreateDocDialog::createHost(QWidget *context, QString spaceId)
{
    auto *controller = new CreateDocController(std::move(spaceId));
    auto *dialog = new CreateDocDialog(controller);
    auto *host = new DesktopDialogHost(context, dialog, true);
    controller->setParent(host);
    connect(dialog, &CreateDocDialog::saved, host, [host] { host->closeWith(true); });
    connect(dialog->cancelButton(), &QPushButton::clicked, host, &DesktopDialogHost::dismiss);
    connect(dialog, &DesktopDialogFrame::closeRequested, host, &DesktopDialogHost::dismiss);
    return host;
}

QCoro::Task<bool> CreateDocDialog::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context));
    co_return result && result->toBool();
}

QCoro::Task<void> CreateDocDialog::submit()
{
    if (_saving || !_form->validate())
        co_return;
    _saving = true;
    QPointer<CreateDocDialog> self(this);
    const bool ok = co_await _controller->createDoc();
    if (!self)
        co_return;
    _saving = false;
    // A failed save keeps the dialog open for another try.
    if (ok)
        emit saved();
}

} // namespace tavrio
