#pragma once

#include "app/widgets/note/pdf/pdf_element.h"
#include "app/widgets/note/pdf/pdf_fonts.h"
#include "app/widgets/note/pdf/pdf_text.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace editor {
class ZoltBlock;
class PryxTextElement;
class TableBlock;
} // namespace editor

namespace tavrio {

// A rich-text note's laid-out blocks as an A4 PDF: the title, then one piece
// per block, "第 N 页" at the foot of every page.
class PdfExportUtils final
{
public:
    static constexpr auto kDoneText = "导出完成";
    static constexpr auto kCancelledText = "已取消导出";
    static constexpr auto kDialogTitle = "导出 PDF";
    // In place of an image whose file is missing or unreadable.
    static constexpr auto kMissingImageText = "图片无法显示";

    // Asks where to save, then writes. True when the file was written, false
    // when the dialog was cancelled (nothing is written); errors of layout or
    // writing reach the caller.
    static QCoro::Task<bool> exportToPdf(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString fileName,
                                         QString title, QWidget *parent = nullptr);
    // Asks where to save a PDF named `fileName`; none when cancelled.
    static QCoro::Task<std::optional<QString>> choosePdfPath(QWidget *parent, QString fileName);
    // Writes to a path already chosen; errors of layout or writing reach the caller.
    static QCoro::Task<void> writePdf(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString path,
                                      QString title);
    // Looks every image block (table cells included) up by its asset id, as a
    // note loaded from storage names its images by id alone.
    static QCoro::Task<void> resolveImageFiles(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks);
    // The document's bytes, without asking anything.
    static QByteArray renderPdf(const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks, const QString &title,
                                int *pageCount = nullptr);

    static PdfElementPtr blockToPdfWidget(const editor::ZoltBlock &block, const QString &regularFont,
                                          const QString &boldFont);

    static PdfElementPtr _buildTextBlock(const editor::ZoltBlock &block, const QString &regularFont,
                                         const QString &boldFont);
    static PdfElementPtr _buildCodeBlock(const editor::ZoltBlock &block, const QString &regularFont);
    static PdfElementPtr _buildImageBlock(const editor::ZoltBlock &block, const QString &regularFont = QString());
    static PdfElementPtr _buildTableBlock(const editor::TableBlock &block, const QString &regularFont);
    static PdfElementPtr _buildLineBlock();
    static PdfTextStyle _getTextStyle(const editor::PryxTextElement &element, const QString &regularFont,
                                      const QString &boldFont);
};

} // namespace tavrio
