/*
 * Turns Markdown into a node's content row. The text is imported as editor blocks, joined to the
 * stored blocks when appending, and converted to the stored form and a preview, before the service
 * writes the row. The row is written last, so an error on the way leaves it as it was. Writing and
 * appending are one coroutine with a flag.
 */
#include "app/service/doc/doc_markdown_content.h"

#include "app/service/ai/markdown_converter.h"
#include "app/service/doc/doc_service_impl.h"
#include "base/error.h"

namespace tavrio {

namespace {

QCoro::Task<QStringList> writeContent(QString spaceId, QString nodeId, QString markdown, base::DateTime time,
                                      bool append)
{
    // Asked for at each use, so no reference to an instance is held across a co_await.
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
    const auto converter = [&]() -> MarkdownConverter & { return MarkdownConverter::instance(); };
    // Pictures the text names become assets of the space, as for notes.
    MarkdownImport imported = co_await converter().importMarkdown(spaceId, markdown);
    const std::optional<DocService::Content> existing = co_await service().queryNodeContent(nodeId);
    base::Json elements = std::move(imported.elements);
    QString text = markdown;
    if (append && existing) {
        base::Json blocks = base::Json::array();
        if (const QString stored = existing->docNodeContent.value_or(QString()).trimmed(); !stored.isEmpty()) {
            // Parsing does not throw here: broken JSON gives a discarded value, which is no array
            // and so ends in the same error as a JSON object. Blank stored content skips the parse
            // and counts as no blocks.
            blocks = base::Json::parse(stored.toStdString(), nullptr, false);
            if (!blocks.is_array())
                throw base::Error(QStringLiteral("文档内容不是图文内容，无法追加"));
        }
        for (auto &element : elements)
            blocks.push_back(std::move(element));
        elements = std::move(blocks);
        text = existing->textContent.value_or(QString()) + u'\n' + markdown;
    } else if (append) {
        text = u'\n' + markdown;
    }
    const QString stored = co_await converter().toStoredJson(elements);
    // Made from the joined blocks, so after an append the preview still begins with the document's
    // old start.
    const QString preview = converter().previewTexts(elements, 6).join(QLatin1Char('\n'));
    DocService::Content content;
    // Starting from the stored row keeps the fields not set below, its uuid among them.
    if (existing)
        content = *existing;
    else
        content.docNodeId = nodeId;
    content.docNodeType = QStringLiteral("richtext");
    content.textContent = text;
    content.docNodeContent = stored;
    content.previewContent = preview;
    content.updateTime = time;
    co_await service().updateDocNodeContent(content);
    co_return imported.leftOut;
}

} // namespace

QCoro::Task<QStringList> DocMarkdownContent::write(QString spaceId, QString nodeId, QString markdown,
                                                   base::DateTime time)
{
    co_return co_await writeContent(std::move(spaceId), std::move(nodeId), std::move(markdown), time, false);
}

QCoro::Task<QStringList> DocMarkdownContent::append(QString spaceId, QString nodeId, QString markdown,
                                                    base::DateTime time)
{
    co_return co_await writeContent(std::move(spaceId), std::move(nodeId), std::move(markdown), time, true);
}

} // namespace tavrio
