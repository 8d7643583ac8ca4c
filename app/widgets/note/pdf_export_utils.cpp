#include "app/widgets/note/pdf_export_utils.h"

#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/note/pdf/pdf_box.h"
#include "app/widgets/note/pdf/pdf_colors.h"
#include "app/widgets/note/pdf/pdf_column.h"
#include "app/widgets/note/pdf/pdf_divider.h"
#include "app/widgets/note/pdf/pdf_image.h"
#include "app/widgets/note/pdf/pdf_output_fixes.h"
#include "app/widgets/note/pdf/pdf_paginator.h"
#include "app/widgets/note/pdf/pdf_row.h"
#include "app/widgets/note/pdf/pdf_table.h"
#include "editor/block/code/code_block.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/line/line_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <stdexcept>

namespace tavrio {

namespace {

constexpr double kBaseSize = 14;
constexpr double kTitleSize = 24;
constexpr double kFooterSize = 10;
constexpr double kBlockSpace = 8;
// A4 less 2 cm on each side.
constexpr double kImageMaxWidth = 481.8897637795275;
constexpr double kImageMaxHeight = 728.503937007874;

QColor argb(qint64 value)
{
    const auto v = quint32(value);
    return QColor(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF), int((v >> 24) & 0xFF));
}

PdfTextStyle baseStyle(const QString &regularFont, double size = kBaseSize)
{
    PdfTextStyle style;
    style.family = regularFont;
    style.size = size;
    style.color = pdf_colors::ink();
    return style;
}

PdfElementPtr text(QString content, PdfTextStyle style, Qt::Alignment alignment = Qt::AlignLeft)
{
    return std::make_unique<PdfText>(std::move(content), std::move(style), alignment);
}

PdfElementPtr spaced(PdfElementPtr child, double above, double below)
{
    PdfBoxStyle style;
    style.marginTop = above;
    style.marginBottom = below;
    return std::make_unique<PdfBox>(std::move(child), style);
}

PdfElementPtr checkMarker(bool ticked, const QString &boldFont)
{
    PdfBoxStyle style;
    style.size = QSizeF(14, 14);
    style.radius = 2;
    style.marginTop = 3;
    style.fill = ticked ? pdf_colors::checkTicked() : pdf_colors::paper();
    style.setBorder({1, ticked ? pdf_colors::checkTicked() : pdf_colors::checkBorder()});
    PdfElementPtr tick;
    if (ticked) {
        PdfTextStyle mark = baseStyle(boldFont, 10);
        mark.bold = true;
        mark.color = pdf_colors::paper();
        // The tick's line is about 14 points high at 10 points: no inner space.
        tick = text(QStringLiteral("✓"), mark, Qt::AlignHCenter);
    }
    return std::make_unique<PdfBox>(std::move(tick), style);
}

double headingSize(qint64 level)
{
    static constexpr double sizes[] = {24, 22, 20, 18, 16};
    return level <= 5 ? sizes[level - 1] : 14;
}

} // namespace

PdfTextStyle PdfExportUtils::_getTextStyle(const editor::PryxTextElement &element, const QString &regularFont,
                                           const QString &boldFont)
{
    PdfTextStyle style = baseStyle(regularFont);
    if (element.bold.value_or(false)) {
        style.family = boldFont;
        style.bold = true;
    }
    style.italic = element.italic.value_or(false);
    style.underline = element.underline.value_or(false);
    // Struck through replaces underlined.
    if (element.lineThrough.value_or(false)) {
        style.lineThrough = true;
        style.underline = false;
    }
    if (element.color)
        style.color = argb(*element.color);
    if (element.background)
        style.background = argb(*element.background);
    if (element.fontSize)
        style.size = *element.fontSize;
    return style;
}

PdfElementPtr PdfExportUtils::_buildTextBlock(const editor::ZoltBlock &block, const QString &regularFont,
                                              const QString &boldFont)
{
    const auto &textBlock = static_cast<const editor::TextBlock &>(block);
    const editor::PryxTextElement &element = *textBlock.textElement;
    PdfTextStyle style = _getTextStyle(element, regularFont, boldFont);
    if (element.level > 0) {
        style.family = boldFont;
        style.bold = true;
        style.size = headingSize(element.level);
    }
    const QString content = element.getText();
    if (element.type == QLatin1String("quote")) {
        PdfBoxStyle box;
        box.marginTop = box.marginBottom = kBlockSpace;
        box.padding = QMarginsF(12, 12, 12, 12);
        box.fill = pdf_colors::panel();
        box.left = {4, pdf_colors::line()};
        return std::make_unique<PdfBox>(text(content, style), box);
    }
    const QString itemType = element.itemType.value_or(QString());
    if (!itemType.isEmpty()) {
        PdfRow::Layout row;
        row.indent = double(element.indent.value_or(0)) * 20;
        row.marginTop = row.marginBottom = 4;
        PdfElementPtr marker;
        if (itemType == QLatin1String("check")) {
            marker = checkMarker(element.checked.value_or(false), boldFont);
            row.markerWidth = 14;
            row.gap = 8;
        } else if (itemType == QLatin1String("oli")) {
            marker = text(QString::number(textBlock.getItemListIndex()) + QStringLiteral(". "), style);
        } else {
            marker = text(QStringLiteral("• "), style);
        }
        return std::make_unique<PdfRow>(std::move(marker), text(content, style), row);
    }
    return spaced(text(content, style), kBlockSpace, kBlockSpace);
}

PdfElementPtr PdfExportUtils::_buildCodeBlock(const editor::ZoltBlock &block, const QString &regularFont)
{
    const auto &code = *static_cast<const editor::CodeBlock &>(block).codeElement;
    std::vector<PdfElementPtr> column;
    if (!code.language.isEmpty()) {
        PdfTextStyle language = baseStyle(regularFont, 12);
        language.color = pdf_colors::secondaryText();
        column.push_back(spaced(text(code.language, language), 0, 8));
    }
    column.push_back(text(code.code, baseStyle(QStringLiteral("Courier"), 12)));
    PdfBoxStyle box;
    box.marginTop = box.marginBottom = kBlockSpace;
    box.padding = QMarginsF(12, 12, 12, 12);
    box.fill = pdf_colors::panel();
    box.radius = 4;
    return std::make_unique<PdfBox>(std::make_unique<PdfColumn>(std::move(column)), box);
}

namespace {

// A framed line of text where the image would be, so a missing picture is
// seen in the PDF rather than left as a gap.
PdfElementPtr missingImageMarker(const editor::PryxImageElement &image, const QString &regularFont)
{
    PdfTextStyle style = baseStyle(regularFont, 12);
    style.color = pdf_colors::secondaryText();
    QString label = QString::fromUtf8(PdfExportUtils::kMissingImageText);
    const QString name = image.file.isEmpty() ? image.id : QFileInfo(image.file).fileName();
    if (!name.isEmpty())
        label += QStringLiteral(": ") + name;
    PdfBoxStyle box;
    box.marginTop = box.marginBottom = kBlockSpace;
    box.padding = QMarginsF(12, 8, 12, 8);
    box.fill = pdf_colors::panel();
    box.setBorder({1, pdf_colors::line()});
    return std::make_unique<PdfBox>(text(label, style, Qt::AlignHCenter), box);
}

} // namespace

PdfElementPtr PdfExportUtils::_buildImageBlock(const editor::ZoltBlock &block, const QString &regularFont)
{
    const auto &image = *static_cast<const editor::ImageBlock &>(block).imageElement;
    try {
        const QString path = image.file;
        if (path.isEmpty() || !QFileInfo(path).isFile())
            throw std::runtime_error(
                QString(QStringLiteral("图片文件不存在: ") + (path.isEmpty() ? image.id : path)).toStdString());
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QString(QStringLiteral("无法读取 ") + path).toStdString());
        const QImage decoded = QImage::fromData(file.readAll());
        if (decoded.isNull())
            throw std::runtime_error(QString(QStringLiteral("无法解码 ") + path).toStdString());
        double w = decoded.width();
        double h = decoded.height();
        if (w > kImageMaxWidth || h > kImageMaxHeight) {
            const double scale = std::min(kImageMaxWidth / w, kImageMaxHeight / h);
            w *= scale;
            h *= scale;
        }
        return std::make_unique<PdfImage>(decoded, QSizeF(w, h), kBlockSpace, kBlockSpace);
    } catch (const std::exception &e) {
        qDebug().noquote() << QString(QStringLiteral("构建图片块失败: ") + QString::fromUtf8(e.what()));
        return missingImageMarker(image, regularFont.isEmpty() ? PdfFonts::load().regular : regularFont);
    }
}

QCoro::Task<void> PdfExportUtils::resolveImageFiles(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks)
{
    std::vector<std::shared_ptr<editor::ZoltBlock>> images;
    for (const auto &block : blocks) {
        if (block->asImage()) {
            images.push_back(block);
        } else if (const auto *table = dynamic_cast<const editor::TableBlock *>(block.get())) {
            for (const auto &row : table->cells)
                for (const auto &cell : row)
                    if (cell->asImage())
                        images.push_back(cell);
        }
    }
    // The blocks are held here, so each one outlives its own lookup.
    for (const auto &block : images)
        co_await block->asImage()->readImageId();
}

PdfElementPtr PdfExportUtils::_buildTableBlock(const editor::TableBlock &block, const QString &regularFont)
{
    if (block.cells.empty())
        return std::make_unique<PdfSpacer>(kBlockSpace);
    std::vector<std::vector<PdfElementPtr>> rows;
    for (const auto &cells : block.cells) {
        auto &row = rows.emplace_back();
        for (const auto &cell : cells)
            row.push_back(text(cell->element()->getText(), baseStyle(regularFont)));
    }
    PdfTable::Style style;
    style.border = pdf_colors::line();
    style.marginTop = style.marginBottom = kBlockSpace;
    return std::make_unique<PdfTable>(std::move(rows), style);
}

PdfElementPtr PdfExportUtils::_buildLineBlock()
{
    return std::make_unique<PdfDivider>(0.5, pdf_colors::line(), kBlockSpace, kBlockSpace);
}

PdfElementPtr PdfExportUtils::blockToPdfWidget(const editor::ZoltBlock &block, const QString &regularFont,
                                               const QString &boldFont)
{
    // Headings and table cells are text blocks too; image cells are image blocks.
    if (dynamic_cast<const editor::TextBlock *>(&block))
        return _buildTextBlock(block, regularFont, boldFont);
    if (dynamic_cast<const editor::CodeBlock *>(&block))
        return _buildCodeBlock(block, regularFont);
    if (dynamic_cast<const editor::ImageBlock *>(&block))
        return _buildImageBlock(block, regularFont);
    if (const auto *table = dynamic_cast<const editor::TableBlock *>(&block))
        return _buildTableBlock(*table, regularFont);
    if (dynamic_cast<const editor::LineBlock *>(&block))
        return _buildLineBlock();
    return std::make_unique<PdfSpacer>(0);
}

QByteArray PdfExportUtils::renderPdf(const std::vector<std::shared_ptr<editor::ZoltBlock>> &blocks,
                                     const QString &title, int *pageCount)
{
    const PdfFonts fonts = PdfFonts::load();
    std::vector<PdfElementPtr> elements;
    elements.reserve(blocks.size() + 1);
    PdfTextStyle titleStyle = baseStyle(fonts.bold, kTitleSize);
    titleStyle.bold = true;
    elements.push_back(text(title, titleStyle));
    for (const auto &block : blocks)
        elements.push_back(blockToPdfWidget(*block, fonts.regular, fonts.bold));

    PdfPageSetup setup;
    PdfPaginator paginator(setup);
    paginator.paginate(elements);
    if (pageCount)
        *pageCount = paginator.pageCount();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(
        QPageLayout(QPageSize(setup.pageSize, QPageSize::Point, QStringLiteral("A4"), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Tavrio"));
    PdfTextStyle footerStyle = baseStyle(fonts.regular, kFooterSize);
    footerStyle.color = pdf_colors::secondaryText();
    paginator.render(writer, [&](QPainter &painter, int page, const PdfPageSetup &pageSetup) {
        PdfText footer(QStringLiteral("第 ") + QString::number(page) + QStringLiteral(" 页"), footerStyle,
                       Qt::AlignRight);
        const QRectF content = pageSetup.contentRect();
        footer.layout(content.width());
        // Centred in the bottom margin, clear of the content.
        const double top = content.bottom() + (pageSetup.margin - footer.height()) / 2;
        footer.paint(painter, QPointF(content.left(), top), 0, footer.height() + 1);
    });
    buffer.close();
    return fixPdfOutput(bytes, setup.pageSize, fonts.regular);
}

QCoro::Task<std::optional<QString>> PdfExportUtils::choosePdfPath(QWidget *parent, QString fileName)
{
    co_return co_await FileDialogService::saveFile(parent, QString::fromUtf8(kDialogTitle), fileName,
                                                   FileFilter{QStringLiteral("PDF 文件"), {QStringLiteral("pdf")}});
}

QCoro::Task<void> PdfExportUtils::writePdf(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString path,
                                           QString title)
{
    co_await resolveImageFiles(blocks);
    const QByteArray bytes = renderPdf(blocks, title);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            QString(QStringLiteral("无法写入文件: ") + path + QStringLiteral(" (") + file.errorString() + u')')
                .toStdString());
}

// The question comes first: nothing is laid out for a save that is cancelled.
QCoro::Task<bool> PdfExportUtils::exportToPdf(std::vector<std::shared_ptr<editor::ZoltBlock>> blocks, QString fileName,
                                              QString title, QWidget *parent)
{
    const auto path = co_await choosePdfPath(parent, fileName);
    if (!path)
        co_return false;
    co_await writePdf(std::move(blocks), *path, std::move(title));
    co_return true;
}

} // namespace tavrio
