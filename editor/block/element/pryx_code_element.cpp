#include "editor/block/element/pryx_code_element.h"

#include "editor/block/element/element_json.h"
#include "editor/block/element/html_text.h"
#include "editor/block/element/markdown_escape.h"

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
    // A fence longer than any run of its mark inside the code; an info string
    // holding a backtick needs tildes.
    const QChar mark = language.contains(u'`') ? u'~' : u'`';
    const QString fence = markdown_escape::fenceFor(code, mark);
    return fence + language + QLatin1Char('\n') + code + QLatin1Char('\n') + fence;
}

QString PryxCodeElement::getHtml(bool) const
{
    return QStringLiteral("<pre lang=\"") + escapeHtmlAttribute(language) + QStringLiteral("\">") + escapeHtmlText(code)
           + QStringLiteral("</pre>");
}

} // namespace editor
