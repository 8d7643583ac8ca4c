#include "app/view/desktop/doc/create_doc_dialog.h"

#include "app/view/desktop/doc/doc_repo_form_controller.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

namespace tavrio {

CreateDocDialog::CreateDocDialog(CreateDocController *controller, QWidget *parent)
    : DocRepoDialog(
        controller, {kTitle, QStringLiteral("inventory_2"), kTitleLabel, kTitleEmpty, kDescriptionLabel, kCreate},
        [controller] { return controller->createDoc(); }, parent),
      _controller(controller)
{
}

DesktopDialogHost *CreateDocDialog::createHost(QWidget *context, QString spaceId)
{
    auto *controller = new CreateDocController(std::move(spaceId));
    return hostFor(context, new CreateDocDialog(controller), controller);
}

QCoro::Task<bool> CreateDocDialog::show(QWidget *context)
{
    const auto result = co_await showDesktopDialog(createHost(context));
    co_return result && result->toBool();
}

} // namespace tavrio
