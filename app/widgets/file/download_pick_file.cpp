#include "app/widgets/file/download_pick_file.h"

#include "app/utils/file_utils.h"
#include "app/utils/zolt_download_utils.h"
#include "app/widgets/file/file_dialog_service.h"

namespace tavrio {

QCoro::Task<void> downloadPickFile(QWidget *parent, cloud_client::ZoltFile file)
{
    const QString proposed = FileUtils::getFileName(file.name);
    const std::optional<QString> path = co_await FileDialogService::saveFile(parent, QStringLiteral("保存文件"),
                                                                             proposed);
    if (!path)
        co_return;
    co_await ZoltDownloadUtils::downloadFile(std::move(file), *path);
}

} // namespace tavrio
