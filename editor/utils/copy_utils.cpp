#include "editor/utils/copy_utils.h"

#include "editor/block/block_factory.h"
#include "editor/edit_controller.h"

#include "base/json_util.h"

#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <stdexcept>
#include <typeinfo>

namespace editor {

std::optional<QString> SystemClipboard::html()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasHtml())
        return std::nullopt;
    return data->html();
}

std::optional<QString> SystemClipboard::text()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

std::optional<QByteArray> SystemClipboard::image()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return std::nullopt;
    return data->data(QStringLiteral("image/png"));
}

void SystemClipboard::write(const QString &html, const QString &text)
{
    auto *data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

CopyService::CopyService(QString folder) : _folder(std::move(folder))
{
    if (_folder.isEmpty())
        _folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString CopyService::cacheFilePath() const
{
    return QDir(_folder).filePath(QStringLiteral("copyCache"));
}

void CopyService::saveCopyCache(const std::vector<PryxElementPtr> &elements, const std::optional<QString> &id)
{
    const QString chosen = id ? *id : newTimeUuid();
    copyId = chosen;
    cached = elements;
    base::Json list = base::Json::array();
    for (const auto &element : elements)
        list.push_back(element->toJson());
    base::Json file = base::Json::object();
    file["copyId"] = chosen.toStdString();
    file["copyContent"] = base::jsonToString(list).toStdString();
    QDir().mkpath(_folder);
    QFile out(cacheFilePath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(base::jsonToString(file).toUtf8()) < 0 || !out.flush())
        throw std::runtime_error("cannot write the copy cache: " + out.errorString().toStdString());
}

void CopyService::copyPryxElements(const std::vector<PryxElementPtr> &elements, EditorClipboard &clipboard)
{
    const QString id = newTimeUuid();
    saveCopyCache(elements, id);
    QString html = CopyUtils::htmlHead() + CopyUtils::bodyStart(id) + QLatin1Char('\n');
    QString text;
    for (const auto &element : elements) {
        html += element->getHtml() + QLatin1Char('\n');
        text += element->getText() + QLatin1Char('\n');
    }
    html += QStringLiteral("</body>\n");
    clipboard.write(html, text);
}

QString newTimeUuid()
{
    // 100 ns intervals since 1582-10-15, the Gregorian reform.
    constexpr quint64 gregorianOffset = 0x01B21DD213814000ULL;
    static quint64 last = 0;
    quint64 t = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ULL + gregorianOffset;
    if (t <= last)
        t = last + 1;
    last = t;
    auto *random = QRandomGenerator::global();
    const quint16 clockSeq = quint16((random->generate() & 0x3FFF) | 0x8000);
    const quint64 node = (quint64(random->generate()) << 16 | (random->generate() & 0xFFFF)) | 0x010000000000ULL;
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(quint32(t & 0xFFFFFFFF), 8, 16, QLatin1Char('0'))
        .arg(quint16((t >> 32) & 0xFFFF), 4, 16, QLatin1Char('0'))
        .arg(quint16(((t >> 48) & 0x0FFF) | 0x1000), 4, 16, QLatin1Char('0'))
        .arg(clockSeq, 4, 16, QLatin1Char('0'))
        .arg(node & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'));
}

QString CopyUtils::htmlHead()
{
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"></meta></head>");
}

QString CopyUtils::bodyStart(const QString &copyId)
{
    return QStringLiteral("<body copyid='") + copyId + QStringLiteral("'>");
}

void CopyUtils::copySelect(ZoltEditController &controller)
{
    SelectState &select = controller.selectState;
    if (!select.hasSelect() || !controller.copyService || !controller.clipboard)
        return;
    const auto start = select.realStart();
    const auto end = select.realEnd();
    if (!start || !end || !start->block || !end->block || !start->textPosition || !end->textPosition)
        return;
    CopyService &service = *controller.copyService;
    QString html = htmlHead();
    QString text;
    const ZoltBlock &first = *start->block;
    const ZoltBlock &last = *end->block;
    if (typeid(first) == typeid(last) && first.top == last.top) {
        const PryxElementPtr element = start->block->copyElement(*start->textPosition, *end->textPosition);
        service.saveCopyCache({element});
        html += bodyStart(service.copyId) + element->getHtml() + htmlEnd();
        text = element->getText();
    } else {
        const QString id = newTimeUuid();
        std::vector<PryxElementPtr> list;
        list.push_back(start->block->copyElement(*start->textPosition, TextPosition{start->block->length()}));
        const BlockManager &manager = controller.blockManager();
        const int i = manager.indexOfBlockByBlock(*start->block);
        const int j = manager.indexOfBlockByBlock(*end->block);
        for (int k = i + 1; k < j; ++k)
            list.push_back(manager.blocks[size_t(k)]->element());
        list.push_back(end->block->copyElement(TextPosition{0}, *end->textPosition));
        service.saveCopyCache(list, id);
        html += bodyStart(id);
        QStringList texts;
        for (const auto &element : list) {
            html += element->getHtml();
            texts << element->getText();
        }
        html += htmlEnd();
        text = texts.join(QLatin1Char('\n'));
    }
    controller.clipboard->write(html, text);
}

namespace {

std::vector<PryxElementPtr> elementsOfDocument(const QTextDocument &doc)
{
    std::vector<PryxElementPtr> out;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        TextElementInit init;
        init.text = block.text();
        init.level = block.blockFormat().headingLevel();
        if (const QTextList *list = block.textList()) {
            const auto style = list->format().style();
            const bool numbered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
                || style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman
                || style == QTextListFormat::ListUpperRoman;
            init.itemType = numbered ? QStringLiteral("oli") : QStringLiteral("li");
            if (list->format().indent() > 1)
                init.indent = list->format().indent() - 1;
        }
        if (block.blockFormat().hasProperty(QTextFormat::BlockQuoteLevel)
            && block.blockFormat().intProperty(QTextFormat::BlockQuoteLevel) > 0)
            init.type = QStringLiteral("quote");
        out.push_back(PryxTextElement::make(init));
    }
    return out;
}

} // namespace

std::vector<ZoltBlockPtr> parseHtmlBlock(BlockHost &host, CopyService *copyService, const QString &html)
{
    std::vector<ZoltBlockPtr> blocks;
    static const QRegularExpression copyIdPattern(QStringLiteral("copyid=['\"]([^'\"]*)['\"]"));
    const auto match = copyIdPattern.match(html);
    if (copyService && match.hasMatch() && !copyService->copyId.isEmpty()
        && match.captured(1) == copyService->copyId) {
        // Copies, so the pasted blocks never share elements with the cache.
        for (const auto &element : copyService->cached)
            blocks.push_back(createZoltBlock(host, PryxElement::parseJson(element->toJson())));
        return blocks;
    }
    QTextDocument doc;
    doc.setHtml(html);
    for (const auto &element : elementsOfDocument(doc))
        blocks.push_back(createZoltBlock(host, element));
    return blocks;
}

std::vector<PryxElementPtr> parseMarkdown(const QString &markdown)
{
    QTextDocument doc;
    doc.setMarkdown(markdown);
    return elementsOfDocument(doc);
}

} // namespace editor
