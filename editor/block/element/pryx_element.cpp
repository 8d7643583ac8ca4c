#include "editor/block/element/pryx_element.h"

#include "editor/block/element/element_json.h"
#include "editor/block/element/element_registry.h"

namespace editor {

using namespace element_json;

PryxElement::~PryxElement() = default;

void PryxElement::writeBaseJson(base::Json &out) const
{
    if (newLine)
        out["newLine"] = true;
    out["type"] = base::toStd(type);
    out["level"] = level;
    if (url)
        out["url"] = base::toStd(*url);
    if (indent)
        out["indent"] = *indent;
    if (alignment)
        out["alignment"] = base::toStd(*alignment);
    if (childNote)
        out["childNote"] = base::toStd(*childNote);
}

void PryxElement::readBaseJson(const base::Json &map)
{
    requireObject(map, "element");
    auto nl = map.find("newLine");
    newLine = nl != map.end() && nl->is_boolean() && nl->get<bool>();
    type = requireString(map, "type");
    level = requireInt(map, "level");
    url = optString(map, "url");
    indent = optInt(map, "indent");
    alignment = optString(map, "alignment");
    childNote = optString(map, "childNote");
}

base::Json PryxElement::toJson() const
{
    base::Json out = base::Json::object();
    writeBaseJson(out);
    return out;
}

QString PryxElement::getText() const { return QString(); }

QString PryxElement::getMarkDown(const MarkdownOptions &) const { return QString(); }

QString PryxElement::getHtml(bool) const { return QString(); }

void PryxElement::copyProperties(const PryxElement &other)
{
    offset = other.offset;
    newLine = other.newLine;
    type = other.type;
    level = other.level;
    url = other.url;
    indent = other.indent;
    alignment = other.alignment;
    childNote = other.childNote;
}

std::shared_ptr<PryxElement> PryxElement::fromJson(const base::Json &map)
{
    auto element = std::make_shared<PryxElement>();
    element->readBaseJson(map);
    return element;
}

std::shared_ptr<PryxElement> PryxElement::parseJson(const base::Json &map)
{
    requireObject(map, "element");
    auto typeIt = map.find("type");
    if (typeIt != map.end() && typeIt->is_string()) {
        if (auto reader = elementReaderFor(base::fromStd(typeIt->get<std::string>())))
            return reader(map);
    }
    return fromJson(map);
}

} // namespace editor
