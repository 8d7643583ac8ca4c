#include "editor/block/element/pryx_image_element.h"

#include "editor/block/element/element_json.h"
#include "editor/block/element/html_text.h"
#include "editor/block/element/markdown_escape.h"

namespace editor {

using namespace element_json;

base::Json PryxImageElement::toJson() const
{
    base::Json out = PryxElement::toJson();
    out["id"] = base::toStd(id);
    out["file"] = base::toStd(file);
    out["width"] = width;
    out["height"] = height;
    out["showWidth"] = showWidth ? base::Json(*showWidth) : base::Json(nullptr);
    out["showHeight"] = showHeight ? base::Json(*showHeight) : base::Json(nullptr);
    // Only when there is one, so maps of images without it stay as they were.
    if (alt && !alt->isEmpty())
        out["alt"] = base::toStd(*alt);
    return out;
}

std::shared_ptr<PryxImageElement> PryxImageElement::fromJson(const base::Json &map)
{
    auto plain = PryxElement::fromJson(map);
    auto image = std::make_shared<PryxImageElement>();
    image->id = optString(map, "id").value_or(QStringLiteral("0"));
    image->file = optString(map, "file").value_or(QString());
    image->width = optInt(map, "width").value_or(0);
    image->height = optInt(map, "height").value_or(0);
    image->showWidth = optReal(map, "showWidth");
    image->showHeight = optReal(map, "showHeight");
    image->alt = optString(map, "alt");
    image->copyProperties(*plain);
    return image;
}

std::shared_ptr<PryxImageElement> PryxImageElement::copy() const
{
    auto out = std::make_shared<PryxImageElement>();
    out->id = id;
    out->file = file;
    out->alt = alt;
    out->width = width;
    out->height = height;
    out->showWidth = showWidth;
    out->showHeight = showHeight;
    out->indent = indent;
    return out;
}

QString PryxImageElement::getMarkDown(const MarkdownOptions &options) const
{
    std::optional<QString> path;
    if (options.filePathBuilder)
        path = options.filePathBuilder(id);
    const QString altText = alt.value_or(QString());
    return QStringLiteral("![") + (options.escapeText ? markdown_escape::inlineText(altText) : altText)
           + QStringLiteral("](") + markdown_escape::destination(path.value_or(QStringLiteral("assets/") + id))
           + QLatin1Char(')');
}

QString PryxImageElement::getHtml(bool) const
{
    const QString escapedFile = escapeHtmlAttribute(file);
    return QStringLiteral("<img src=\"") + escapedFile + QStringLiteral("\" id=\"") + escapeHtmlAttribute(id)
           + QStringLiteral("\" width=\"") + QString::number(width) + QStringLiteral("\" height=\"")
           + QString::number(height) + QStringLiteral("\" file=\"") + escapedFile + QStringLiteral("\"/>");
}

} // namespace editor
