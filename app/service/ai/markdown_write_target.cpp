#include "app/service/ai/markdown_write_target.h"

namespace tavrio {

MarkdownWriteTarget::Kind MarkdownWriteTarget::kindOf(const std::optional<QString> &type)
{
    const QString lower = type.value_or(QStringLiteral("richtext")).toLower();
    if (lower.contains(QLatin1String("rich")) || lower.contains(QLatin1String("text")))
        return Kind::richText;
    if (lower.contains(QLatin1String("mind")))
        return Kind::mindMap;
    return Kind::other;
}

std::optional<QString> MarkdownWriteTarget::noteRefusal(const std::optional<QString> &noteType)
{
    switch (kindOf(noteType)) {
    case Kind::richText: return std::nullopt;
    case Kind::mindMap: return QStringLiteral("该笔记是思维导图，无法写入 Markdown 内容");
    case Kind::other: break;
    }
    return QStringLiteral("该笔记的类型不支持写入 Markdown 内容");
}

std::optional<QString> MarkdownWriteTarget::documentRefusal(const std::optional<QString> &docNodeType)
{
    switch (kindOf(docNodeType)) {
    case Kind::richText: return std::nullopt;
    case Kind::mindMap: return QStringLiteral("该文档是思维导图，无法写入 Markdown 内容");
    case Kind::other: break;
    }
    return QStringLiteral("该文档的类型不支持写入 Markdown 内容");
}

} // namespace tavrio
