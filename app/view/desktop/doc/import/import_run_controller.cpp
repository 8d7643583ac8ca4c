#include "app/view/desktop/doc/import/import_run_controller.h"

#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

namespace doc_import {

void ImportRunController::onDispose()
{
    if (runActive()) {
        _orphaned = true;
        setParent(nullptr);
    }
    ui_kit::MvcContextController::onDispose();
}

void ImportRunController::closeDialog()
{
    QWidget *view = context();
    if (!view)
        return;
    if (auto *host = qobject_cast<tavrio::DesktopDialogHost *>(view->window()))
        host->dismiss();
}

void ImportRunController::runEnded()
{
    if (_orphaned)
        deleteLater();
}

void ImportRunController::toast(const QString &message) const
{
    tavrio::Toast::show(context(), message);
}

} // namespace doc_import
