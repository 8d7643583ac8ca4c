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

#include <algorithm>
#include <utility>

#include <qcoro/qcorofuture.h>

namespace doc_import {

namespace {

constexpr int kPreviewTexts = 6;
// Blocks of the text a batch of the import: enough for the workers to be
// worth it, few enough that a long file's blocks are never many at once.
constexpr std::size_t kBatchBlocks = 1000;

// The texts of the text elements, empty ones skipped, up to six in all.
void addPreviewTexts(QStringList &texts, const std::vector<editor::PryxElementPtr> &elements)
{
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
}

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
    // The elements are this job's alone from here on; the documents are made
    // and dropped on the worker. A block's stored form is its own, so the
    // blocks go through a document a batch at a time and each is let go once
    // written: a long file's blocks are never all in one document, and the
    // blocks written are not kept beside it.
    co_return co_await QtConcurrent::run([elements = std::move(elements)]() mutable {
        constexpr std::size_t kBatch = 1000;
        QString stored = QStringLiteral("[");
        for (std::size_t from = 0; from < elements.size(); from += kBatch) {
            auto doc = std::make_shared<crdt::YDoc>();
            crdt::AnyList maps;
            const std::size_t to = std::min(elements.size(), from + kBatch);
            maps.reserve(to - from);
            for (std::size_t i = from; i < to; ++i)
                maps.push_back(crdt::Any(std::exchange(elements[i], nullptr)->getYMap()));
            doc->getArray()->insert(0, maps);
            maps.clear();
            const QString batch = editor::yDocToJson(*doc);
            // The batch's blocks, without their list's brackets.
            if (batch.size() > 2) {
                if (stored.size() > 1)
                    stored += u',';
                stored += QStringView(batch).mid(1, batch.size() - 2);
            }
        }
        stored += u']';
        stored.squeeze();
        return stored;
    });
}

QCoro::Task<ConvertedMarkdown> convertMarkdownFile(editor::ZoltAssetsImporter &assets, QString path)
{
    QString source = co_await readUtf8File(path);
    co_return co_await convertMarkdownSource(assets, std::move(path), std::move(source));
}

QCoro::Task<ConvertedMarkdown> convertMarkdownSource(editor::ZoltAssetsImporter &assets, QString path, QString source)
{
    ConvertedMarkdown converted;
    converted.source = source;
    QStringList previews;
    QString stored = QStringLiteral("[");
    // Each batch of blocks becomes its stored form on a worker and is let go
    // before the next is parsed: a long file's blocks are never held whole.
    auto take = [&previews, &stored](std::vector<editor::PryxElementPtr> batch) -> QCoro::Task<void> {
        if (previews.size() < kPreviewTexts)
            addPreviewTexts(previews, batch);
        const QString blocks = co_await storedJsonOf(std::move(batch));
        if (blocks.size() > 2) {
            if (stored.size() > 1)
                stored += u',';
            stored += QStringView(blocks).mid(1, blocks.size() - 2);
        }
    };
    QStringList cuts;
    co_await editor::parseMarkdownInBatches(assets, std::move(source), QFileInfo(path).absolutePath(),
                                            editor::HtmlOrigin::user(), kBatchBlocks, take, &cuts);
    stored += u']';
    stored.squeeze();
    converted.contentJson = std::move(stored);
    converted.preview = previews.join(QLatin1Char('\n'));
    for (const QString &cut : cuts)
        converted.cuts << QStringLiteral("文件 ") + fileNameOf(path) + QStringLiteral(" ") + cut;
    co_return converted;
}

QString previewOfElements(const std::vector<editor::PryxElementPtr> &elements)
{
    QStringList texts;
    addPreviewTexts(texts, elements);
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
