#include "app/view/desktop/doc/update_doc_dialog.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/doc/update_doc_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

namespace tavrio {

UpdateDocDialog::UpdateDocDialog(UpdateDocController *controller, QWidget *parent)
    : DocRepoDialog(
        controller, {kTitle, QStringLiteral("edit_note"), kTitleLabel, kTitleEmpty, kDescriptionLabel, kConfirm},
        [controller] { return controller->updateDoc(); }, parent),
      _controller(controller)
{
    content::startDetached(controller->onInitState(), QStringLiteral("[UpdateDocDialog] tags"));
}

DesktopDialogHost *UpdateDocDialog::createHost(QWidget *context, cloud_client::DuvuZirRepository repo, QString spaceId)
{
    auto *controller = new UpdateDocController(std::move(repo), std::move(spaceId));
    return hostFor(context, new UpdateDocDialog(controller), controller);
}

QCoro::Task<bool> UpdateDocDialog::show(QWidget *context, cloud_client::DuvuZirRepository repo)
{
    const auto result = co_await showDesktopDialog(createHost(context, std::move(repo)));
    co_return result && result->toBool();
}

} // namespace tavrio
