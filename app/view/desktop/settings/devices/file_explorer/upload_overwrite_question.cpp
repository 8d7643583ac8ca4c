#include "app/view/desktop/settings/devices/file_explorer/upload_overwrite_question.h"

#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

namespace tavrio {

QCoro::Task<bool> confirmOverwrite(QWidget *context, const RemoteFileExplorerController &controller, QString name)
{
    if (!controller.hasFileNamed(name))
        co_return true;
    using C = RemoteFileExplorerController;
    const std::optional<bool> answer = co_await DesktopConfirmDialog::show(context, C::kOverwriteTitle,
                                                                           C::overwriteQuestion(name), C::kOverwrite);
    co_return answer.value_or(false);
}

} // namespace tavrio
