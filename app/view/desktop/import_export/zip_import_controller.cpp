#include "app/view/desktop/import_export/zip_import_controller.h"

#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"

#include <QFileInfo>
#include <QPointer>
#include <QStringList>

namespace tavrio {

QString zipCountsSummary(const ZipDataStats &stats, const QString &none)
{
    const std::pair<const char *, qint64> parts[] = {{"📝 笔记: ", stats.noteCount},
                                                     {"✅ 任务: ", stats.taskCount},
                                                     {"📄 文档: ", stats.docCount},
                                                     {"🔗 链接: ", stats.linkCount},
                                                     {"📁 文件: ", stats.fileCount}};
    QStringList out;
    for (const auto &[prefix, n] : parts)
        if (n > 0)
            out << QString::fromUtf8(prefix) + QString::number(n);
    return out.isEmpty() ? none : out.join(QStringLiteral(" · "));
}

ZipImportController::ZipImportController(QObject *parent) : QObject(parent) {}

QCoro::Task<void> ZipImportController::selectZipFile(QWidget *parent)
{
    QPointer<ZipImportController> self(this);
    try {
        const auto path = co_await FileDialogService::openFile(
            parent, QStringLiteral("选择ZIP文件"), FileFilter{QStringLiteral("ZIP"), {QStringLiteral("zip")}});
        if (!self || !path || path->isEmpty())
            co_return;
        filePath = *path;
        message = QStringLiteral("正在读取文件...");
        Q_EMIT changed();
        const ZipArchivePreview read = co_await ZipImportService::instance().readPreview(*path);
        if (!self)
            co_return;
        if (!read.manifest) {
            // Why it cannot be imported, and the entry that says so.
            selectionError = read.error;
            message.clear();
            Q_EMIT changed();
            co_return;
        }
        manifest = read.manifest;
        selectionError.reset();
        message = QStringLiteral("已选择: ") + QFileInfo(*path).fileName();
        step = ImportStep::confirm;
        Q_EMIT changed();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        selectionError = QStringLiteral("选择文件失败: ") + base::errorMessage(e);
        message.clear();
        Q_EMIT changed();
    }
}

QCoro::Task<void> ZipImportController::startImport()
{
    if (!filePath || !manifest) {
        message = QStringLiteral("请先选择ZIP文件");
        Q_EMIT changed();
        co_return;
    }
    importing = true;
    cancelRequested = false;
    progress = 0;
    message = QStringLiteral("正在准备导入...");
    step = ImportStep::progress;
    result.reset();
    Q_EMIT changed();
    QPointer<ZipImportController> self(this);
    ZipImportConfig config;
    config.onProgress = [self](double fraction, const QString &text) {
        if (!self || self->cancelRequested)
            return;
        self->progress = fraction;
        self->message = text;
        Q_EMIT self->changed();
    };
    config.isCancelled = [self] { return !self || self->cancelRequested; };
    const ZipImportResult outcome = co_await ZipImportService::instance().importFromZip(*filePath, config);
    if (!self)
        co_return;
    result = outcome;
    step = ImportStep::complete;
    if (!outcome.isSuccess)
        message = outcome.errorMessage.value_or(QStringLiteral("导入失败"));
    else
        message = outcome.skipped.isEmpty() ? kDone : doneWithSkips(outcome.skipped.size());
    importing = false;
    Q_EMIT changed();
}

void ZipImportController::previousStep()
{
    if (step != ImportStep::confirm)
        return;
    step = ImportStep::selectFile;
    filePath.reset();
    manifest.reset();
    selectionError.reset();
    message.clear();
    Q_EMIT changed();
}

void ZipImportController::cancelImport()
{
    if (!importing || step != ImportStep::progress)
        return;
    cancelRequested = true;
    message = QStringLiteral("正在取消导入...");
    Q_EMIT changed();
}

QString ZipImportController::getDataStatsSummary() const
{
    return manifest ? zipCountsSummary(manifest->dataStats, QStringLiteral("无数据")) : QString();
}

QString ZipImportController::getImportResultSummary() const
{
    // Counted as the manifest counts, so a whole import reads as its confirm step did.
    return result ? zipCountsSummary(result->stats, QStringLiteral("未导入任何数据")) : QString();
}

QStringList ZipImportController::getSkippedLines() const
{
    QStringList lines;
    if (result)
        for (const ZipImportSkip &skip : result->skipped)
            lines << skip.item + QStringLiteral("：") + skip.reason;
    return lines;
}

QString ZipImportController::doneWithSkips(qsizetype skipped)
{
    return QStringLiteral("导入完成，跳过 %1 项").arg(skipped);
}

} // namespace tavrio
