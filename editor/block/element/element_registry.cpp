/*
 * Maps the type name of a stored element to the function that builds the element from its JSON
 * map. The table is filled on first use, and a new element type needs an entry here to be found.
 */
#include "editor/block/element/element_registry.h"

#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <QHash>

namespace editor {

namespace {

const QHash<QString, ElementReader> &readers()
{
    static const QHash<QString, ElementReader> table = [] {
        QHash<QString, ElementReader> t;
        // Three type names share this reader; it gets only the map, not the name it was found
        // under.
        const ElementReader text = [](const base::Json &m) { return PryxTextElement::fromJson(m); };
        t.insert(QStringLiteral("title"), text);
        t.insert(QStringLiteral("text"), text);
        t.insert(QStringLiteral("quote"), text);
        t.insert(QStringLiteral("image"), [](const base::Json &m) { return PryxImageElement::fromJson(m); });
        t.insert(QStringLiteral("code"), [](const base::Json &m) { return PryxCodeElement::fromJson(m); });
        t.insert(QStringLiteral("table"), [](const base::Json &m) { return PryxTableElement::fromJson(m); });
        // A rule keeps nothing of its map.
        t.insert(QStringLiteral("line"), [](const base::Json &) { return std::make_shared<LineElement>(); });
        return t;
    }();
    return table;
}

} // namespace

ElementReader elementReaderFor(const QString &type)
{
    // Names are matched exactly, and an unknown one gives a default-constructed ElementReader
    // instead of an error.
    return readers().value(type);
}

} // namespace editor
