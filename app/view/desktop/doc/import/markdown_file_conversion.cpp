#include "app/view/desktop/doc/import/markdown_file_conversion.h"

#include "base/error.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/utils/y_doc.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/crdt/doc_utils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace doc_import {

namespace {

constexpr int kPreviewTexts = 6;

struct ReadOutcome
{
    QString text;
    QString error;
};

ReadOutcome readStrictUtf8(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("无法读取文件: ") + file.errorString()};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("无法读取文件: ") + file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return {{}, QStringLiteral("文件不是有效的 UTF-8 文本")};
    return {std::move(text), {}};
}

} // namespace

QCoro::Task<QString> readUtf8File(QString path)
{
    const ReadOutcome outcome = co_await QtConcurrent::run(readStrictUtf8, path);
    if (!outcome.error.isEmpty())
        throw base::Error(outcome.error);
    co_return outcome.text;
}

QCoro::Task<ParsedMarkdown> parseMarkdownFile(editor::ZoltAssetsImporter &assets, QString path)
{
    QString source = co_await readUtf8File(path);
    co_return co_await parseMarkdownSource(assets, std::move(path), std::move(source));
}

QCoro::Task<ParsedMarkdown> parseMarkdownSource(editor::ZoltAssetsImporter &assets, QString path, QString source)
{
    ParsedMarkdown parsed;
    parsed.source = std::move(source);
    QStringList cuts;
    parsed.elements = co_await editor::parseMarkdown(assets, parsed.source, QFileInfo(path).absolutePath(),
                                                     editor::HtmlOrigin::user(), &cuts);
    for (const QString &cut : cuts)
        parsed.cuts << QStringLiteral("文件 ") + fileNameOf(path) + QStringLiteral(" ") + cut;
    parsed.preview = previewOfElements(parsed.elements);
    co_return parsed;
}

QCoro::Task<QString> storedJsonOf(std::vector<editor::PryxElementPtr> elements)
{
    // The elements are this job's alone from here on; the document is made
    // and dropped on the worker.
    co_return co_await QtConcurrent::run([elements = std::move(elements)] {
        auto doc = std::make_shared<crdt::YDoc>();
        crdt::AnyList maps;
        maps.reserve(elements.size());
        for (const auto &element : elements)
            maps.push_back(crdt::Any(element->getYMap()));
        if (!maps.empty())
            doc->getArray()->insert(0, maps);
        return editor::yDocToJson(*doc);
    });
}

QCoro::Task<ConvertedMarkdown> convertMarkdownFile(editor::ZoltAssetsImporter &assets, QString path)
{
    ParsedMarkdown parsed = co_await parseMarkdownFile(assets, path);
    ConvertedMarkdown converted;
    converted.contentJson = co_await storedJsonOf(std::move(parsed.elements));
    converted.preview = std::move(parsed.preview);
    converted.source = std::move(parsed.source);
    converted.cuts = std::move(parsed.cuts);
    co_return converted;
}

QString previewOfElements(const std::vector<editor::PryxElementPtr> &elements)
{
    QStringList texts;
    for (const auto &element : elements) {
        if (texts.size() >= kPreviewTexts)
            break;
        const auto *text = dynamic_cast<const editor::PryxTextElement *>(element.get());
        if (!text)
            continue;
        const QString plain = text->getText();
        if (!plain.isEmpty())
            texts << plain;
    }
    return texts.join(QLatin1Char('\n'));
}

QString titleOfFileName(const QString &name)
{
    if (name.endsWith(QStringLiteral(".md")))
        return name.left(name.size() - 3);
    return name;
}

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace doc_import
