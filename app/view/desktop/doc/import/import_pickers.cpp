#include "app/view/desktop/doc/import/import_pickers.h"

#include "app/widgets/file/file_dialog_service.h"

namespace doc_import {

QCoro::Task<QStringList> pickMarkdownFiles(QWidget *parent)
{
    co_return co_await tavrio::FileDialogService::openFiles(
        parent, QStringLiteral("选择 Markdown 文件"),
        tavrio::FileFilter{QStringLiteral("Markdown 文件"), {QStringLiteral("md")}});
}

QCoro::Task<std::optional<QString>> pickImportFolder(QWidget *parent, QString title)
{
    co_return co_await tavrio::FileDialogService::pickFolder(parent, std::move(title));
}

} // namespace doc_import
