#include "app/view/desktop/import_export/zip_export_controller.h"

#include "app/service/archive/zip_import_service.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/console.h"
#include "base/error.h"

#include <QFileInfo>
#include <QPointer>

namespace tavrio {

const std::array<ZipExportType, 5> &zipExportTypes()
{
    static const std::array<ZipExportType, 5> types = {{
        {"笔记", "sticky_note_2", &DataStats::noteCount, &ZipExportConfig::includeNotes},
        {"任务", "task_alt", &DataStats::taskCount, &ZipExportConfig::includeTasks},
        {"文档", "description", &DataStats::docCount, &ZipExportConfig::includeDocs},
        {"链接", "link", &DataStats::linkCount, &ZipExportConfig::includeLinks},
        {"文件", "folder", &DataStats::fileCount, &ZipExportConfig::includeFiles},
    }};
    return types;
}

ZipExportController::ZipExportController(QObject *parent)
    : QObject(parent)
{}

QCoro::Task<void> ZipExportController::loadDataStats()
{
    QPointer<ZipExportController> self(this);
    try {
        const DataStats stats = co_await ZipExportService::instance().getDataStats();
        if (!self)
            co_return;
        statistics = stats;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        base::printLine(QStringLiteral("加载导出数据统计失败: ") + base::errorMessage(e));
    }
}

void ZipExportController::toggle(int type, bool on)
{
    if (countOf(type) <= 0)
        return;
    flags.*(zipExportTypes()[size_t(type)].include) = on;
    Q_EMIT changed();
}

qint64 ZipExportController::countOf(int type) const
{
    return statistics ? (*statistics).*(zipExportTypes()[size_t(type)].count) : 0;
}

bool ZipExportController::canExport() const
{
    for (int i = 0; i < int(zipExportTypes().size()); ++i)
        if (isIncluded(i) && countOf(i) > 0)
            return true;
    return false;
}

QCoro::Task<void> ZipExportController::selectPathAndExport(QWidget *parent)
{
    bool any = false;
    for (int i = 0; i < int(zipExportTypes().size()); ++i)
        any = any || isIncluded(i);
    if (!any) {
        message = QStringLiteral("请至少选择一种数据类型");
        Q_EMIT changed();
        co_return;
    }
    if (!statistics || statistics->isEmpty()) {
        message = QStringLiteral("没有数据可导出");
        Q_EMIT changed();
        co_return;
    }
    QPointer<ZipExportController> self(this);
    try {
        const auto path = co_await FileDialogService::saveFile(parent, QStringLiteral("选择保存位置"),
                                                               ZipExportService::instance().getDefaultFileName(),
                                                               FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        if (!path || !self)
            co_return;
        co_await startExport(*path);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        message = QStringLiteral("选择文件失败: ") + base::errorMessage(e);
        Q_EMIT changed();
    }
}

QCoro::Task<void> ZipExportController::startExport(QString outputPath)
{
    if (exporting)
        co_return;
    exporting = true;
    complete = false;
    cancelRequested = false;
    progress = 0;
    message = QStringLiteral("正在准备导出...");
    result.reset();
    Q_EMIT changed();
    QPointer<ZipExportController> self(this);
    ZipExportConfig config = flags;
    config.includeProjects = config.includeTags = true;
    config.onProgress = [self](double fraction, const QString &text) {
        if (!self || self->cancelRequested)
            return;
        self->progress = fraction;
        self->message = text;
        Q_EMIT self->changed();
    };
    config.isCancelled = [self] { return !self || self->cancelRequested; };
    // The run keeps its writes whether or not the dialog is still open.
    const ZipExportResult outcome = co_await ZipExportService::instance().exportToZip(outputPath, config);
    if (!self)
        co_return;
    result = outcome;
    complete = true;
    message = outcome.isSuccess ? QStringLiteral("导出成功，文件已保存到\n") + outcome.filePath.value_or(QString())
                                : outcome.errorMessage.value_or(QStringLiteral("导出失败"));
    exporting = false;
    Q_EMIT changed();
}

void ZipExportController::cancelExport()
{
    if (!exporting || complete)
        return;
    cancelRequested = true;
    message = QStringLiteral("正在取消导出...");
    Q_EMIT changed();
}

bool ZipExportController::resultTooLargeToImport() const
{
    return result && result->isSuccess && QFileInfo(result->filePath.value_or(QString())).size()
        > ZipImportService::kMaxFileSize;
}

} // namespace tavrio
