#pragma once

#include "editor/block/element/pryx_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace crdt {
struct Delta;
class YDoc;
class YMap;
class YText;
} // namespace crdt

namespace editor {

class PryxTextElement;

// Copies the map's values into an element of the matching kind.
void applyYMapToElement(const crdt::YMap &map, PryxElement &element);
// Replaces the element's runs with the runs of the CRDT text.
void applyYTextToTextElement(crdt::YText &text, PryxTextElement &element);
// Applies the delta of one change of the CRDT text to the element's runs in
// place, when it is one typed or pasted piece or one deletion inside a run
// of the element as it stood before; the change made, or none with the
// element untouched (read it again whole then).
std::optional<TextChange> applyYTextDeltaToTextElement(const std::vector<crdt::Delta> &delta, PryxTextElement &element);
// None for a map whose type is not a stored block kind.
PryxElementPtr createPryxElementFromYMap(const crdt::YMap &map);

std::vector<PryxElementPtr> yDocToPryxElements(crdt::YDoc &doc);
// The stored form: the elements' JSON maps as one compact list.
QString yDocToJson(crdt::YDoc &doc);
// Throws nlohmann::json::parse_error for text that is not JSON and
// ElementJsonError for a list item that cannot be read; no document then.
std::shared_ptr<crdt::YDoc> jsonToYDoc(const QString &json);
QCoro::Task<std::shared_ptr<crdt::YDoc>> elementsToYDoc(std::vector<PryxElementPtr> elements);

} // namespace editor
