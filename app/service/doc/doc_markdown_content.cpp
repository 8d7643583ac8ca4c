#include "app/service/doc/doc_markdown_content.h"

#include "app/service/ai/markdown_converter.h"
#include "app/service/doc/doc_service_impl.h"

namespace tavrio {

QCoro::Task<QStringList> DocMarkdownContent::write(QString spaceId, QString nodeId, QString markdown,
                                                   base::DateTime time)
{
    const auto service = [&]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
    const auto converter = [&]() -> MarkdownConverter & { return MarkdownConverter::instance(); };
    // Pictures the text names become assets of the space, as for notes.
    const MarkdownImport imported = co_await converter().importMarkdown(spaceId, markdown);
    const QString stored = co_await converter().toStoredJson(imported.elements);
    const QString preview = converter().previewTexts(imported.elements, 6).join(QLatin1Char('\n'));
    const std::optional<DocService::Content> existing = co_await service().queryNodeContent(nodeId);
    DocService::Content content;
    if (existing)
        content = *existing;
    else
        content.docNodeId = nodeId;
    content.docNodeType = QStringLiteral("richtext");
    content.textContent = markdown;
    content.docNodeContent = stored;
    content.previewContent = preview;
    content.updateTime = time;
    co_await service().updateDocNodeContent(content);
    co_return imported.leftOut;
}

} // namespace tavrio
