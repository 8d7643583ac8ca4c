/*
 * Converts between the document's block maps, the editor's elements and the stored JSON. Reading
 * starts from the document's block array: createPryxElementFromYMap picks an element class from
 * the map's type, and applyYMapToElement fills text and table elements, coming back to itself for
 * the text cells of a table. It also refreshes elements that already exist. Text is either read
 * whole from the CRDT text's delta, or patched in place when a change is small enough, with the
 * run offsets and lengths set by calcLength as the shared ground between the two. Writing goes the
 * other way through getYMap on the elements.
 */
#include "editor/crdt/doc_utils.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"
#include "editor/block/element/element_json.h"
#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/crdt/any_values.h"

namespace editor {

using crdt::Any;
using namespace any_values;

namespace {

// Leaves alignment and indent unset: createPryxElementFromYMap adds them for an image block, while
// an image in a table cell goes without them.
std::shared_ptr<PryxImageElement> imageFromMap(const crdt::YMap &map)
{
    auto image = std::make_shared<PryxImageElement>();
    image->id = map.get(QStringLiteral("id")).toString();
    // The file is resolved from the id by the asset manager.
    image->file = image->id;
    image->width = map.get(QStringLiteral("width")).toInt();
    image->height = map.get(QStringLiteral("height")).toInt();
    image->showWidth = optReal(map.get(QStringLiteral("showWidth")));
    image->showHeight = optReal(map.get(QStringLiteral("showHeight")));
    image->alt = optString(map.get(QStringLiteral("alt")));
    return image;
}

void applyTextMap(const crdt::YMap &map, PryxTextElement &element)
{
    // The element may be one already in use, so these fields are assigned even when the map has no
    // value for them; otherwise a key taken out of the map would leave its old value behind. A
    // missing level becomes 0, a missing type "text".
    element.level = optInt(map.get(QStringLiteral("level"))).value_or(0);
    element.checked = optBool(map.get(QStringLiteral("checked")));
    element.itemType = optString(map.get(QStringLiteral("itemType")));
    element.alignment = optString(map.get(QStringLiteral("alignment")));
    element.indent = optInt(map.get(QStringLiteral("indent")));
    element.type = optString(map.get(QStringLiteral("type"))).value_or(QStringLiteral("text"));
    // Without a CRDT text under this key the element keeps the runs it has.
    if (map.containsKey(QStringLiteral("text"))) {
        if (auto text = map.get(QStringLiteral("text")).as<crdt::YText>())
            applyYTextToTextElement(*text, element);
    }
}

// Alignments are merged into those the table has, but rows are replaced whole. With alignments {0:
// left, 1: right} and a map of {"1": null, "2": "center"}, the result is {0: left, 2: center}:
// column 0 stays because the map does not name it.
void applyTableMap(const crdt::YMap &map, PryxTableElement &table)
{
    if (map.containsKey(QStringLiteral("alignments"))) {
        auto current = table.alignments.value_or(std::map<qint64, QString>());
        if (auto alignments = map.get(QStringLiteral("alignments")).as<crdt::YMap>()) {
            const crdt::AnyMap entries = alignments->typeMapEnumerateValues();
            for (const auto &[key, value] : entries) {
                bool ok = false;
                const qint64 column = key.toLongLong(&ok, 10);
                // Columns are stored as decimal string keys, as PryxTableElement::getYMap writes
                // them; a key that is not a number is passed over.
                if (!ok)
                    continue;
                if (value.isNull())
                    current.erase(column);
                else
                    current[column] = value.toString();
            }
        }
        table.alignments = std::move(current);
    } else {
        // No alignments key at all clears them, which differs from a key holding an empty map:
        // that one keeps the current entries.
        table.alignments = std::map<qint64, QString>();
    }
    std::vector<TableRow> rows;
    if (map.containsKey(QStringLiteral("rows"))) {
        if (auto rowArray = map.get(QStringLiteral("rows")).as<crdt::YArray>()) {
            for (const Any &rowValue : rowArray->enumerateList()) {
                TableRow row;
                // A row that is not an array is still added, as an empty row, so the rows after it
                // keep their index. A cell that is not a map is dropped instead, and the cells
                // after it move one to the left.
                if (auto cells = rowValue.as<crdt::YArray>()) {
                    for (const Any &cellValue : cells->enumerateList()) {
                        auto cell = cellValue.as<crdt::YMap>();
                        if (!cell)
                            continue;
                        if (cell->get(QStringLiteral("type")).toString() == QStringLiteral("image")) {
                            row.push_back(imageFromMap(*cell));
                        } else {
                            // Cells are either images or text: a cell of any other type, or of
                            // none, is read as text.
                            auto text = PryxTextElement::make();
                            applyYMapToElement(*cell, *text);
                            row.push_back(text);
                        }
                    }
                }
                rows.push_back(std::move(row));
            }
        }
    }
    table.rows = std::move(rows);
}

} // namespace

namespace {

// A run as the CRDT text's delta op gives it; none for an op that is not text or embed.
PryxTextElementPtr runOf(const crdt::Delta &op)
{
    auto child = PryxTextElement::make();
    if (op.insert.isString()) {
        child->text = op.insert.toString();
    } else if (op.insert.isMap()) {
        // An embed carries its item type and text in its own map, so itemType is set for embeds
        // only; a plain string run never gets one here.
        const crdt::AnyMap &embed = op.insert.map();
        child->itemType = optString(embed.value(QStringLiteral("itemType")));
        child->text = optString(embed.value(QStringLiteral("text")));
    } else {
        return nullptr;
    }
    if (op.attributes) {
        const crdt::AnyMap &a = *op.attributes;
        child->background = optInt(a.value(QStringLiteral("background")));
        child->color = optInt(a.value(QStringLiteral("color")));
        child->url = optString(a.value(QStringLiteral("url")));
        child->underline = optBool(a.value(QStringLiteral("underline")));
        child->lineThrough = optBool(a.value(QStringLiteral("lineThrough")));
        child->bold = optBool(a.value(QStringLiteral("bold")));
        child->fontSize = optReal(a.value(QStringLiteral("fontSize")));
        child->italic = optBool(a.value(QStringLiteral("italic")));
    }
    return child;
}

// A plain text run that a piece of the given run's look joins, as the full
// reading would join them.
bool joins(const PryxTextElement &run, const PryxTextElement &piece)
{
    // Only the run is tested for being plain text, since the caller has already made sure that the
    // piece comes from a string insert. All eight look attributes must agree, so one that is set
    // on one side and none on the other keeps them apart.
    return run.text && !run.isLeafItem() && !run.itemType && !run.children && !run.remark
           && run.background == piece.background && run.color == piece.color && run.url == piece.url
           && run.underline == piece.underline && run.lineThrough == piece.lineThrough && run.bold == piece.bold
           && run.fontSize == piece.fontSize && run.italic == piece.italic;
}

} // namespace

void applyYTextToTextElement(crdt::YText &text, PryxTextElement &element)
{
    // The new list is built apart and swapped in at the end, so the element holds its old runs
    // until the reading is done.
    TextRuns children;
    for (const crdt::Delta &op : text.toDelta()) {
        if (op.op != crdt::Delta::Op::Insert)
            continue;
        auto child = runOf(op);
        if (!child)
            continue;
        child->calcLength(0);
        children.push_back(std::move(child));
    }
    element.children = std::move(children);
    element.calcLength(0);
}

// Accepts an optional plain retain followed by exactly one insert or delete. Each refusal comes
// before the first edit of a run, which is what lets the caller fall back to a whole reading. For
// example, retain 5 then insert "ab" inside a run of the same look returns {5, 0, 2}.
std::optional<TextChange> applyYTextDeltaToTextElement(const std::vector<crdt::Delta> &delta, PryxTextElement &element)
{
    if (element.text || !element.children || element.children->empty() || delta.empty())
        return std::nullopt;
    size_t next = 0;
    qint64 position = 0;
    if (delta[0].op == crdt::Delta::Op::Retain) {
        // A retain with attributes changes the look of existing text, which may split or join
        // runs.
        if (delta[0].attributes)
            return std::nullopt;
        position = delta[0].count;
        next = 1;
    }
    // A retain alone, or a delete together with an insert, is refused here.
    if (next + 1 != delta.size())
        return std::nullopt;
    const crdt::Delta &op = delta[next];
    TextRuns &runs = *element.children;
    if (op.op == crdt::Delta::Op::Delete) {
        const qint64 count = op.count;
        for (const auto &run : runs) {
            // The deletion has to lie within one run. For a run at offset 4 with length 6,
            // deleting 3 at position 5 fits, as 8 is not past 10, and removes from index 1 of the
            // run. A deletion across two runs fits neither and ends at the refusal after the loop.
            if (run->offset > position || position + count > run->offset + run->length)
                continue;
            // Taking a run out whole may join its neighbours: read it again.
            if (!run->text || run->isLeafItem() || run->itemType || count <= 0 || count >= run->length)
                return std::nullopt;
            run->text->remove(position - run->offset, count);
            // Lengths and offsets are worked out again after the edit, since the next delta is
            // placed by them.
            element.calcLength(0);
            return TextChange{position, count, 0};
        }
        return std::nullopt;
    }
    if (op.op != crdt::Delta::Op::Insert || !op.insert.isString())
        return std::nullopt;
    const auto piece = runOf(op);
    const QString inserted = op.insert.toString();
    if (!piece || inserted.isEmpty())
        return std::nullopt;
    // Points into the run list, which stays valid because no run is added or removed below.
    PryxTextElement *into = nullptr;
    qint64 at = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        PryxTextElement &run = *runs[i];
        const qint64 end = run.offset + run.length;
        // Strictly inside a run, a piece of another look would split it in three, so that is left
        // to the whole reading.
        if (position > run.offset && position < end) {
            if (!joins(run, *piece))
                return std::nullopt;
            into = &run;
            at = position - run.offset;
            break;
        }
        // Between two runs the loop stops at the left one first, as its end equals the position,
        // and the right one is then the next in the list. With a bold run over 0 to 4 and a plain
        // one from 4, a plain piece at 4 does not join the left and goes in at index 0 of the
        // right.
        if (position == end || position == run.offset) {
            // At a seam: the run on the left takes it when it looks the same, else the one on the right.
            PryxTextElement *left = position == end ? &run : nullptr;
            PryxTextElement *right = position == run.offset                                   ? &run
                                     : i + 1 < runs.size() && runs[i + 1]->offset == position ? runs[i + 1].get()
                                                                                              : nullptr;
            const bool leftJoins = left && joins(*left, *piece);
            const bool rightJoins = right && joins(*right, *piece);
            // Neither side joining would need a new run, and both joining leaves no single owner;
            // the whole reading settles both.
            if (leftJoins == rightJoins)
                return std::nullopt;
            into = leftJoins ? left : right;
            at = leftJoins ? left->length : 0;
            break;
        }
    }
    // Reached when the position lies past the end of the last run.
    if (!into)
        return std::nullopt;
    into->text->insert(at, inserted);
    element.calcLength(0);
    return TextChange{position, 0, inserted.size()};
}

// The element's class decides what is read, not the type in the map. Only alignment and indent are
// refreshed for an image; its shown size is set in YsBlock::updateBlock. A code map without a CRDT
// text leaves the element as it was, language included.
void applyYMapToElement(const crdt::YMap &map, PryxElement &element)
{
    if (auto *code = dynamic_cast<PryxCodeElement *>(&element)) {
        auto text = map.get(QStringLiteral("code")).as<crdt::YText>();
        if (!text)
            return;
        code->code = text->toString();
        code->language = optString(map.get(QStringLiteral("language"))).value_or(QStringLiteral("text"));
    } else if (auto *textElement = dynamic_cast<PryxTextElement *>(&element)) {
        applyTextMap(map, *textElement);
    } else if (auto *image = dynamic_cast<PryxImageElement *>(&element)) {
        image->alignment = optString(map.get(QStringLiteral("alignment")));
        image->indent = optInt(map.get(QStringLiteral("indent")));
    } else if (auto *table = dynamic_cast<PryxTableElement *>(&element)) {
        applyTableMap(map, *table);
    }
}

PryxElementPtr createPryxElementFromYMap(const crdt::YMap &map)
{
    const auto type = optString(map.get(QStringLiteral("type")));
    if (!type)
        return nullptr;
    // These three kinds share one element class; applyTextMap keeps the type itself in the
    // element.
    if (*type == QStringLiteral("text") || *type == QStringLiteral("quote") || *type == QStringLiteral("title")) {
        auto element = PryxTextElement::make();
        applyYMapToElement(map, *element);
        return element;
    }
    if (*type == QStringLiteral("image")) {
        auto image = imageFromMap(map);
        image->indent = optInt(map.get(QStringLiteral("indent")));
        image->alignment = optString(map.get(QStringLiteral("alignment")));
        return image;
    }
    if (*type == QStringLiteral("line"))
        return std::make_shared<LineElement>();
    if (*type == QStringLiteral("code")) {
        auto code = std::make_shared<PryxCodeElement>();
        if (auto text = map.get(QStringLiteral("code")).as<crdt::YText>())
            code->code = text->toString();
        code->language = optString(map.get(QStringLiteral("language"))).value_or(QStringLiteral("text"));
        return code;
    }
    if (*type == QStringLiteral("table")) {
        auto table = std::make_shared<PryxTableElement>();
        applyYMapToElement(map, *table);
        return table;
    }
    return nullptr;
}

// Entries that are not maps or have no known kind are skipped, so an index into the result need
// not match the index in the document's array.
std::vector<PryxElementPtr> yDocToPryxElements(crdt::YDoc &doc)
{
    std::vector<PryxElementPtr> out;
    for (const Any &value : doc.getArray()->enumerateList()) {
        if (auto map = value.as<crdt::YMap>()) {
            if (auto element = createPryxElementFromYMap(*map))
                out.push_back(std::move(element));
        }
    }
    return out;
}

QString yDocToJson(crdt::YDoc &doc)
{
    // Written a block at a time, as the list's JSON would be: the whole
    // document held as elements and then as one JSON value would be a long
    // note several times over.
    QString out = QStringLiteral("[");
    // Tracks whether an element has been written rather than the list index, because entries can
    // be skipped: an unknown block followed by A and B gives [A,B] with no leading comma.
    bool first = true;
    for (const Any &value : doc.getArray()->enumerateList()) {
        const auto map = value.as<crdt::YMap>();
        const auto element = map ? createPryxElementFromYMap(*map) : nullptr;
        if (!element)
            continue;
        if (!first)
            out += u',';
        first = false;
        out += base::jsonToString(element->toJson());
    }
    out += u']';
    // Gives back the spare capacity that appending left, as the string may be kept for long.
    out.squeeze();
    return out;
}

std::shared_ptr<crdt::YDoc> jsonToYDoc(const QString &json)
{
    auto doc = std::make_shared<crdt::YDoc>();
    // Set before the insert below, so the blocks are inserted under this id; elementsToYDoc leaves
    // the document's own id in place.
    doc->clientId = 1;
    auto blocks = doc->getArray();
    if (json.isEmpty())
        return doc;
    const base::Json parsed = base::parseJson(json);
    if (!parsed.is_array())
        return doc;
    // The maps are all made before the one insert, so an item that throws ends the call before any
    // block has been added.
    crdt::AnyList maps;
    for (const auto &item : parsed) {
        element_json::requireObject(item, "a stored block");
        maps.push_back(Any(PryxElement::parseJson(item)->getYMap()));
    }
    if (!maps.empty())
        blocks->insert(0, maps);
    return doc;
}

// The list is taken by value so that the coroutine's frame owns it; a reference could dangle once
// the caller's expression has ended.
QCoro::Task<std::shared_ptr<crdt::YDoc>> elementsToYDoc(std::vector<PryxElementPtr> elements)
{
    auto doc = std::make_shared<crdt::YDoc>();
    crdt::AnyList maps;
    for (const auto &element : elements)
        maps.push_back(Any(element->getYMap()));
    if (!maps.empty())
        doc->getArray()->insert(0, maps);
    co_return doc;
}

} // namespace editor
