#include "app/view/desktop/note/export_pdf_controller.h"

#include "app/widgets/note/pdf_export_utils.h"
#include "app/service/content/content_support.h"
#include "base/error.h"
#include "editor/block/zolt_block.h"

#include <QDebug>

namespace tavrio {

ExportPdfController::ExportPdfController(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks_, QString fileName_,
                                         QString title_, QObject *parent)
    : QObject(parent), blocks(std::move(blocks_)), fileName(std::move(fileName_)), title(std::move(title_)),
      _exporter(&PdfExportUtils::exportToPdf)
{
}

ExportPdfController::~ExportPdfController() = default;

void ExportPdfController::onInitState()
{
    if (_started)
        return;
    _started = true;
    content::startDetached(startExport(), QStringLiteral("导出PDF失败"));
}

void ExportPdfController::onDidUpdateWidget(const ExportPdfController &old)
{
    isExporting = old.isExporting;
    isCompleted = old.isCompleted;
    isCancelled = old.isCancelled;
    hasError = old.hasError;
    status = old.status;
}

QCoro::Task<void> ExportPdfController::startExport()
{
    if (isExporting)
        co_return;
    QPointer<ExportPdfController> self(this);
    isExporting = true;
    updateStatus(kRunningText);
    try {
        // Its own copy: Escape closes the dialog, and this controller with it, mid-export.
        const Exporter exporter = _exporter;
        const bool written = co_await exporter(blocks, fileName, title, _dialogParent);
        if (!self)
            co_return;
        // A cancelled save is no success: nothing was written.
        isCompleted = written;
        isCancelled = !written;
        status = written ? kDoneText : kCancelledText;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        hasError = true;
        status = kFailedPrefix + base::errorMessage(e);
        qWarning().noquote() << "导出PDF失败:" << base::errorMessage(e);
    }
    isExporting = false;
    Q_EMIT changed();
}

void ExportPdfController::updateStatus(const QString &text)
{
    status = text;
    Q_EMIT changed();
}

} // namespace tavrio
