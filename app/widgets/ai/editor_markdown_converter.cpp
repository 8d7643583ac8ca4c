#include "app/widgets/ai/editor_markdown_converter.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/widgets/note/note_utils.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/crdt/doc_utils.h"

#include "crdt/utils/y_doc.h"

namespace tavrio {

namespace {

std::vector<editor::PryxElementPtr> elementsOf(const base::Json &maps)
{
    std::vector<editor::PryxElementPtr> elements;
    if (!maps.is_array())
        return elements;
    for (const auto &map : maps)
        if (map.is_object())
            elements.push_back(editor::PryxElement::parseJson(map));
    return elements;
}

} // namespace

QCoro::Task<base::Json> EditorMarkdownConverter::parseMarkdown(QString spaceId, QString markdown)
{
    co_return (co_await importMarkdown(std::move(spaceId), std::move(markdown))).elements;
}

QCoro::Task<MarkdownImport> EditorMarkdownConverter::importMarkdown(QString spaceId, QString markdown)
{
    // A model names no local file; a web image becomes an asset of the space.
    ZoltWebAssetsFileManager assets(spaceId);
    MarkdownImport imported;
    const auto elements = co_await editor::parseMarkdown(assets, markdown, QString(),
                                                         editor::HtmlOrigin::tool(QString()), &imported.leftOut);
    for (const auto &element : elements)
        imported.elements.push_back(element->toJson());
    co_return imported;
}

QCoro::Task<QString> EditorMarkdownConverter::toStoredJson(base::Json elements)
{
    const auto doc = co_await editor::elementsToYDoc(elementsOf(elements));
    co_return editor::yDocToJson(*doc);
}

QStringList EditorMarkdownConverter::previewTexts(const base::Json &elements, int limit)
{
    QStringList texts;
    for (const auto &element : elementsOf(elements)) {
        if (texts.size() >= limit)
            break;
        const auto text = std::dynamic_pointer_cast<editor::PryxTextElement>(element);
        if (!text)
            continue;
        const QString plain = text->getText();
        if (!plain.isEmpty())
            texts << plain;
    }
    return texts;
}

QString EditorMarkdownConverter::toMarkdown(const QString &stored)
{
    // Text that is not JSON is the caller's error; a JSON value that is no list reads as nothing.
    // The tools' reader keeps a code span as its backticks: written back as code, it round-trips.
    return NoteUtils::richTextToMarkdown(stored, true);
}

void EditorMarkdownConverter::install()
{
    MarkdownConverter::install(std::make_shared<EditorMarkdownConverter>());
}

} // namespace tavrio
