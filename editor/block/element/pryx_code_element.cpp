#include "editor/block/element/pryx_code_element.h"

#include "editor/block/element/element_json.h"
#include "editor/block/element/html_text.h"

namespace editor {

using namespace element_json;

std::optional<LanguageMode> PryxCodeElement::getLanguageMode() const
{
    return codeLanguageMode(language);
}

base::Json PryxCodeElement::toJson() const
{
    base::Json out = PryxElement::toJson();
    out["code"] = base::toStd(code);
    out["language"] = base::toStd(language);
    return out;
}

std::shared_ptr<PryxCodeElement> PryxCodeElement::fromJson(const base::Json &map)
{
    auto plain = PryxElement::fromJson(map);
    auto element = std::make_shared<PryxCodeElement>(requireString(map, "code"), requireString(map, "language"));
    element->copyProperties(*plain);
    return element;
}

QString PryxCodeElement::getMarkDown(const MarkdownOptions &) const
{
    return QStringLiteral("```") + language + QLatin1Char('\n') + code + QStringLiteral("\n```");
}

QString PryxCodeElement::getHtml(bool) const
{
    return QStringLiteral("<pre lang=\"") + escapeHtmlAttribute(language) + QStringLiteral("\">")
        + escapeHtmlText(code) + QStringLiteral("</pre>");
}

} // namespace editor
