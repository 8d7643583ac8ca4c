/*
 * Checks the conversions between stored JSON, a crdt document and the editor's elements, in both
 * directions. Whole documents go in through jsonToYDoc, which fills the document's root array with
 * one map per block, and come out through yDocToJson. Single blocks are read with
 * createPryxElementFromYMap, which makes a new element, or applyYMapToElement, which changes an
 * existing one. Maps built by hand are first placed in a document by integrate, and the test holds
 * that document while it reads them. Several expectations pin down what a round trip changes or
 * leaves out, not just what it keeps.
 */
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/y_doc.h"
#include "editor/block/element/element_json.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/crdt/any_values.h"
#include "editor/crdt/doc_utils.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_text.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

using crdt::Any;

// Puts a preliminary map into a fresh document so that it can be read.
std::shared_ptr<crdt::YMap> integrate(std::shared_ptr<crdt::YDoc> &doc, std::shared_ptr<crdt::YMap> map)
{
    // Replaces whatever document the caller's pointer held, so a test that reuses the variable
    // lets go of the document of its previous map. The reference parameter hands ownership to the
    // test, which keeps the document past this call.
    doc = std::make_shared<crdt::YDoc>();
    doc->getArray()->insert(0, {Any(map)});
    return map;
}

// dump() without an argument gives compact JSON on one line. The tests compare it as a whole
// string, so key order and fields written as null matter as much as the values.
std::string json(const PryxElement &e)
{
    return e.toJson().dump();
}

TEST(JsonToYDoc, EmptyAndNonListTextsGiveEmptyDocument)
{
    // The empty string is not valid JSON, yet it has to give an empty document and not a parse
    // error. The others, apart from the empty list, parse but are not lists, and they end the same
    // way.
    for (const char *text : {"", "{}", "5", "[]", "\"x\"", "null"}) {
        auto doc = jsonToYDoc(QString::fromUtf8(text));
        EXPECT_EQ(doc->clientId, 1) << text;
        EXPECT_EQ(doc->getArray()->length, 0) << text;
        EXPECT_EQ(yDocToJson(*doc), QStringLiteral("[]")) << text;
    }
}

TEST(JsonToYDoc, BadInputReachesCaller)
{
    // Broken syntax surfaces as the parser's own exception, while well-formed JSON that does not
    // describe an element gives ElementJsonError. In the second input the first block is
    // acceptable and only the 5 is not, so one bad entry fails the whole call. The third fails for
    // want of a level.
    EXPECT_THROW(jsonToYDoc(QStringLiteral("[{")), nlohmann::json::parse_error);
    EXPECT_THROW(jsonToYDoc(QStringLiteral(R"([{"type":"text","level":0},5])")), ElementJsonError);
    EXPECT_THROW(jsonToYDoc(QStringLiteral(R"([{"type":"text"}])")), ElementJsonError);
}

// Flattens the map into a vector in iteration order, so that comparing two results checks the
// order of keys as well as the values, the latter through their debug text.
std::vector<std::pair<QString, QString>> attributeEntries(const crdt::AnyMap &m)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto &[key, value] : m)
        out.emplace_back(key, value.debugString());
    return out;
}

// The attribute maps a block map is made of hold what the element's JSON
// attributes hold, key for key and in the same order.
TEST(BlockMaps, AttributeMapsMatchTheJsonAttributes)
{
    // The two elements are the extremes: one with nothing set, and one with nearly everything set,
    // including explicit false values, a negative number and non-ASCII text. A new attribute
    // should be added to the second one, or this comparison will not exercise it.
    std::vector<PryxTextElementPtr> elements;
    elements.push_back(PryxTextElement::make());
    elements.push_back(PryxTextElement::make({.text = QStringLiteral("字"),
                                              .color = 3,
                                              .background = -4,
                                              .bold = false,
                                              .italic = true,
                                              .lineThrough = true,
                                              .underline = false,
                                              .remark = true,
                                              .itemType = QStringLiteral("check"),
                                              .checked = false,
                                              .type = QStringLiteral("quote"),
                                              .level = 2,
                                              .url = QStringLiteral("https://例.cn"),
                                              .indent = 1,
                                              .alignment = QStringLiteral("center"),
                                              .childNote = QStringLiteral("n1")}));
    elements.back()->newLine = true;
    for (const auto &e : elements) {
        EXPECT_EQ(attributeEntries(any_values::allAttributes(*e)),
                  attributeEntries(any_values::mapFromJson(e->getAllAttributes())));
        EXPECT_EQ(attributeEntries(any_values::textAttributes(*e)),
                  attributeEntries(any_values::mapFromJson(e->getTextAttributes())));
    }
    // A run takes what it leaves unset from its element, as getElements has it.
    auto parent = elements.back();
    // parent shares the last element with the vector, so this edit has to come after the loop
    // above. Clearing the text matters because an element's own text becomes a run ahead of its
    // children; with it gone, run i lines up with child i.
    parent->text.reset();
    // The first child overrides the parent's color 3 with 9, the second its bold false with true
    // and its link with a null string. Everything else they leave unset, such as italic, has to
    // come from the parent.
    parent->children = TextRuns{PryxTextElement::make({.text = QStringLiteral("a"), .color = 9}),
                                PryxTextElement::make({.text = QStringLiteral("b"), .bold = true, .url = QString()})};
    const TextRuns runs = parent->getElements();
    ASSERT_EQ(runs.size(), 2u);
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(attributeEntries(any_values::textAttributes(*(*parent->children)[i], parent.get())),
                  attributeEntries(any_values::mapFromJson(runs[i]->getTextAttributes())));
    }
}

TEST(BlockMaps, FormulaRunsRoundTrip)
{
    const QString stored = QStringLiteral(
        R"([{"type":"text","level":0,"text":"ab","children":[{"type":"text","level":0,"itemType":"formula","text":"y"},{"type":"text","level":0,"text":"c","bold":true}]}])");
    auto doc = jsonToYDoc(stored);
    auto map = doc->getArray()->get(0).as<crdt::YMap>();
    auto text = map->get(QStringLiteral("text")).as<crdt::YText>();
    ASSERT_TRUE(text);
    // A formula is a single embedded item whatever its text: 2 for "ab", 1 for the formula and 1
    // for "c" make 4.
    EXPECT_EQ(text->length, 4);
    const crdt::DeltaList delta = text->toDelta();
    ASSERT_EQ(delta.size(), 3u);
    EXPECT_EQ(delta[0].insert, Any("ab"));
    // The embed carries just itemType and text; the child's type and level from the JSON are not
    // part of it.
    crdt::AnyMap embed;
    embed.set(QStringLiteral("itemType"), Any("formula"));
    embed.set(QStringLiteral("text"), Any("y"));
    EXPECT_EQ(delta[1].insert, Any(embed));
    EXPECT_EQ(delta[2].insert, Any("c"));
    ASSERT_TRUE(delta[2].attributes);
    EXPECT_EQ(delta[2].attributes->value(QStringLiteral("bold")), Any(true));

    // The saved form differs from the input: the element's own text "ab" has become the first
    // child, and the formula's text now precedes its itemType.
    EXPECT_EQ(
        yDocToJson(*doc),
        QStringLiteral(
            R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"ab"},{"type":"text","level":0,"text":"y","itemType":"formula"},{"type":"text","level":0,"text":"c","bold":true}]}])"));
    // Saved once, the form is stable.
    EXPECT_EQ(yDocToJson(*jsonToYDoc(yDocToJson(*doc))), yDocToJson(*doc));
}

TEST(BlockMaps, ElementStyleMovesIntoRuns)
{
    // The color 4294901760 is above 2147483647, so it also shows that the value survives without
    // being squeezed into a signed 32-bit integer. The child "b" has no color of its own and must
    // pick up the element's.
    auto red = PryxTextElement::make(
        {.text = QStringLiteral("a"),
         .color = 4294901760,
         .remark = true,
         .children = TextRuns{PryxTextElement::make({.text = QStringLiteral("b"), .bold = true})}});
    std::shared_ptr<crdt::YDoc> doc;
    auto map = integrate(doc, red->getYMap());
    // The block map does hold remark, but the element read back from it has it neither on itself
    // nor in its runs.
    EXPECT_EQ(map->get(QStringLiteral("remark")), Any(true));
    auto back = std::dynamic_pointer_cast<PryxTextElement>(createPryxElementFromYMap(*map));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->remark);
    EXPECT_FALSE(back->text);
    EXPECT_EQ(
        json(*back),
        R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a","color":4294901760},{"type":"text","level":0,"text":"b","color":4294901760,"bold":true}]})");
}

TEST(BlockMaps, ImageCodeAndUnknownMaps)
{
    std::shared_ptr<crdt::YDoc> doc;
    auto imageMap = std::make_shared<crdt::YMap>();
    imageMap->set(QStringLiteral("type"), Any("image"));
    imageMap->set(QStringLiteral("id"), Any("F1"));
    imageMap->set(QStringLiteral("width"), Any(10));
    imageMap->set(QStringLiteral("height"), Any(20));
    integrate(doc, imageMap);
    auto read = std::dynamic_pointer_cast<PryxImageElement>(createPryxElementFromYMap(*imageMap));
    ASSERT_TRUE(read);
    // The single id in the map fills both id and file. The level, absent from the map, comes out
    // as 0, and the unset display sizes are written as null.
    EXPECT_EQ(
        json(*read),
        R"({"type":"image","level":0,"id":"F1","file":"F1","width":10,"height":20,"showWidth":null,"showHeight":null})");

    auto codeMap = std::make_shared<crdt::YMap>();
    codeMap->set(QStringLiteral("type"), Any("code"));
    codeMap->set(QStringLiteral("code"), std::make_shared<crdt::YText>(QStringLiteral("x=1")));
    integrate(doc, codeMap);
    auto code = std::dynamic_pointer_cast<PryxCodeElement>(createPryxElementFromYMap(*codeMap));
    ASSERT_TRUE(code);
    EXPECT_EQ(code->code, QStringLiteral("x=1"));
    EXPECT_EQ(code->language, QStringLiteral("text"));
    // Applying a map is not a plain merge for the language: the map has none, so the element's
    // "sql" is replaced by the default "text".
    PryxCodeElement kept(QStringLiteral("keep"), QStringLiteral("sql"));
    applyYMapToElement(*codeMap, kept);
    EXPECT_EQ(kept.language, QStringLiteral("text"));
    // A code entry that is not a YText leaves the element's code as it was.
    codeMap->set(QStringLiteral("code"), Any("not a text"));
    PryxCodeElement untouched(QStringLiteral("keep"), QStringLiteral("sql"));
    applyYMapToElement(*codeMap, untouched);
    EXPECT_EQ(untouched.code, QStringLiteral("keep"));

    // Types without an element class to build give a null pointer, not an exception, so callers
    // have to check the result.
    for (const char *type : {"split", "anything"}) {
        auto other = std::make_shared<crdt::YMap>();
        other->set(QStringLiteral("type"), Any(type));
        integrate(doc, other);
        EXPECT_FALSE(createPryxElementFromYMap(*other)) << type;
    }
    auto untyped = std::make_shared<crdt::YMap>();
    untyped->set(QStringLiteral("level"), Any(0));
    integrate(doc, untyped);
    EXPECT_FALSE(createPryxElementFromYMap(*untyped));
    // A map without a type creates no element, but it can still be applied to an existing text
    // element, whose type then falls back from "quote" to "text".
    auto asText = PryxTextElement::make({.type = QStringLiteral("quote")});
    applyYMapToElement(*untyped, *asText);
    EXPECT_EQ(asText->type, QStringLiteral("text"));
}

TEST(BlockMaps, SplitBlocksAreDroppedOnSave)
{
    auto doc = jsonToYDoc(QStringLiteral(
        R"([{"type":"text","level":0,"text":"a"},{"type":"split","level":0},{"type":"line","level":0,"indent":1}])"));
    // The split block is present in the document, which holds 3 blocks, and disappears only when
    // saving, which writes 2. The indent of the line block is not written either.
    EXPECT_EQ(doc->getArray()->length, 3);
    EXPECT_EQ(
        yDocToJson(*doc),
        QStringLiteral(
            R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"line","level":0}])"));
}

TEST(BlockMaps, TableAlignmentsAndRows)
{
    std::shared_ptr<crdt::YDoc> doc;
    auto tableMap = std::make_shared<crdt::YMap>();
    auto alignments = std::make_shared<crdt::YMap>();
    // A null value removes a column's alignment. Starting from 0 left and 1 center, the null for 1
    // deletes center, 2 gains right, and 0 stays because the map does not mention it.
    alignments->set(QStringLiteral("1"), Any());
    alignments->set(QStringLiteral("2"), Any("right"));
    tableMap->set(QStringLiteral("type"), Any("table"));
    tableMap->set(QStringLiteral("alignments"), alignments);
    integrate(doc, tableMap);
    PryxTableElement table;
    table.alignments = std::map<qint64, QString>{{0, QStringLiteral("left")}, {1, QStringLiteral("center")}};
    applyYMapToElement(*tableMap, table);
    EXPECT_EQ(*table.alignments,
              (std::map<qint64, QString>{{0, QStringLiteral("left")}, {2, QStringLiteral("right")}}));
    // The map has no rows entry, yet the element ends up with rows that are set and empty.
    ASSERT_TRUE(table.rows);
    EXPECT_TRUE(table.rows->empty());

    auto bare = std::make_shared<crdt::YMap>();
    bare->set(QStringLiteral("type"), Any("table"));
    integrate(doc, bare);
    // The table still holds columns 0 and 2 from the step above. A map with no alignments entry at
    // all clears them, unlike a map that merely leaves out a column.
    applyYMapToElement(*bare, table);
    EXPECT_TRUE(table.alignments->empty());

    auto made = integrate(doc, YsTable::createYsTable(2, 3));
    EXPECT_FALSE(made->containsKey(QStringLiteral("alignments")));
    auto rows = made->get(QStringLiteral("rows")).as<crdt::YArray>();
    ASSERT_EQ(rows->length, 2);
    for (const Any &row : rows->enumerateList()) {
        auto cells = row.as<crdt::YArray>();
        ASSERT_EQ(cells->length, 3);
        auto cell = cells->get(0).as<crdt::YMap>();
        // Entries are read by position, so this fixes the order in which a cell's keys are
        // created: level, type, then an empty text.
        const crdt::AnyMap entries = cell->typeMapEnumerateValues();
        ASSERT_EQ(entries.size(), 3);
        EXPECT_EQ(entries.at(0).first, QStringLiteral("level"));
        EXPECT_EQ(entries.at(1).second, Any("text"));
        EXPECT_EQ(entries.at(2).second.as<crdt::YText>()->toString(), QString());
    }
}

TEST(BlockMaps, EmptyTextMapFromReference)
{
    std::shared_ptr<crdt::YDoc> doc;
    auto reference = std::make_shared<crdt::YMap>();
    reference->set(QStringLiteral("type"), Any("quote"));
    reference->set(QStringLiteral("indent"), Any(2));
    reference->set(QStringLiteral("itemType"), Any("check"));
    reference->set(QStringLiteral("checked"), Any(true));
    reference->set(QStringLiteral("alignment"), Any("center"));
    integrate(doc, reference);
    std::shared_ptr<crdt::YDoc> doc2;
    // A second document is used because passing doc again would replace the one that holds the
    // reference map.
    auto made = integrate(doc2, YsText::createEmptyTextYMap(reference.get()));
    QStringList keys;
    for (const auto &[key, value] : made->typeMapEnumerateValues())
        keys << key;
    // Of the reference's entries, checked and alignment are not carried over, so a new block after
    // a ticked item starts without a checked state.
    EXPECT_EQ(keys, QStringList({"level", "type", "text", "indent", "itemType"}));
    EXPECT_EQ(made->get(QStringLiteral("type")), Any("quote"));
    EXPECT_EQ(made->get(QStringLiteral("indent")), Any(2));

    auto title = std::make_shared<crdt::YMap>();
    title->set(QStringLiteral("type"), Any("title"));
    // Neither map is in a document here, so the result is read with getPrelim. A "title" reference
    // gives a plain "text" block, whereas "quote" above is kept.
    EXPECT_EQ(YsText::createEmptyTextYMap(title.get())->getPrelim(QStringLiteral("type")), Any("text"));
}

} // namespace
} // namespace editor
