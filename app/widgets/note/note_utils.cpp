#include "app/widgets/note/note_utils.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/utils/space_util.h"
#include "editor/block/element/pryx_element.h"
#include "editor/commons/util/markdown/markdown.h"

#include <stdexcept>

namespace tavrio {

QString NoteUtils::richTextToMarkdown(const QString &richText, bool keepCodeSpans)
{
    editor::MarkdownOptions options;
    options.keepCodeSpans = keepCodeSpans;
    const base::Json maps = base::Json::parse(richText.toStdString());
    if (!maps.is_array())
        return QString();
    QString out;
    for (const auto &map : maps) {
        if (!map.is_object())
            throw std::invalid_argument("rich text item is not an object");
        out += editor::PryxElement::parseJson(map)->getMarkDown(options);
        // Also after an element without Markdown, so neighbours keep their spacing.
        out += QStringLiteral("\n\n");
    }
    return out.trimmed();
}

QCoro::Task<std::optional<QString>> NoteUtils::convertNoteToMarkdown(std::optional<QString> richText)
{
    if (!richText || richText->isEmpty())
        co_return std::nullopt;
    co_return richTextToMarkdown(*richText);
}

QCoro::Task<base::Json> NoteUtils::markdownToElementMaps(QString spaceId, QString markdown, editor::HtmlOrigin origin)
{
    // A copied image becomes a file record of the space, stored and uploaded
    // like any other.
    ZoltWebAssetsFileManager assets(spaceId);
    const auto elements = co_await editor::parseMarkdown(assets, markdown, QString(), std::move(origin));
    base::Json maps = base::Json::array();
    for (const auto &element : elements)
        maps.push_back(element->toJson());
    co_return maps;
}

QCoro::Task<std::optional<QString>> NoteUtils::convertMarkdownToNote(QString markdown, std::optional<QString> spaceId)
{
    if (markdown.isEmpty())
        co_return std::nullopt;
    const QString space = spaceId ? *spaceId : SpaceUtil::getCurrentSpaceId();
    const base::Json maps = co_await markdownToElementMaps(space, markdown);
    co_return base::fromStd(maps.dump());
}

} // namespace tavrio
