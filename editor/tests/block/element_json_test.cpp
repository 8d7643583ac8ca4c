/*
 * Checks how stored JSON maps become elements and how elements are written back. Each table case
 * goes through PryxElement::parseJson, has its concrete class named by kindOf, and is dumped again
 * through toJson for comparison with one canonical text. Separate tests cover the maps that must
 * throw ElementJsonError, the language lookup of a code element, and which fields survive copy and
 * copyProperties.
 */
#include "editor/block/element/element_json.h"
#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

base::Json parse(const char *text) { return base::Json::parse(text); }

// Stored map in, kind read and map written back (key order included).
struct JsonCase
{
    // Becomes the last part of the gtest name through the generator lambda passed at the end of
    // the suite, so it must be unique and hold only letters, digits or underscores.
    const char *name;
    const char *input;
    // One of the strings returned by kindOf, compared by content.
    const char *kind;
    const char *written;
};

// Names the concrete class by trying a cast to each known one. An element that matches none is
// "plain", which is what both a split and an unrecognised type give.
const char *kindOf(const PryxElement &e)
{
    if (dynamic_cast<const PryxTextElement *>(&e))
        return "text";
    if (dynamic_cast<const PryxImageElement *>(&e))
        return "image";
    if (dynamic_cast<const PryxCodeElement *>(&e))
        return "code";
    if (dynamic_cast<const PryxTableElement *>(&e))
        return "table";
    if (dynamic_cast<const LineElement *>(&e))
        return "line";
    return "plain";
}

class ElementJsonTest : public ::testing::TestWithParam<JsonCase>
{};

TEST_P(ElementJsonTest, ReadsKindAndWritesCanonicalMap)
{
    const JsonCase &c = GetParam();
    auto element = PryxElement::parseJson(parse(c.input));
    // Stops the test here on a null result, since the next lines dereference the element.
    ASSERT_TRUE(element);
    EXPECT_STREQ(kindOf(*element), c.kind);
    // Comparing dumped text rather than JSON values makes key order and number form count, so 200
    // and 200.0 differ.
    EXPECT_EQ(element->toJson().dump(), std::string(c.written));
}

// The cases show which input is normalised. A line keeps only type and level; an unrecognised type
// keeps url but loses bold. An integer showHeight of 200 is written as 200.0. A false bold is
// written, whereas a false newLine and an empty children list are left out. A newLine of "yes"
// simply reads as not set, unlike bold, where the same string is an error. Missing image fields
// are written with their defaults.
INSTANTIATE_TEST_SUITE_P(
    Elements, ElementJsonTest,
    ::testing::Values(
        JsonCase{"quote", R"({"type":"quote","level":0,"text":"a"})", "text", R"({"type":"quote","level":0,"text":"a"})"},
        JsonCase{"lineDropsFields", R"({"type":"line","level":0,"indent":2,"alignment":"center"})", "line",
                 R"({"type":"line","level":0})"},
        JsonCase{"split", R"({"type":"split","level":0})", "plain", R"({"type":"split","level":0})"},
        JsonCase{"unknownKeepsBase", R"({"type":"anything","level":1,"url":"x","bold":true})", "plain",
                 R"({"type":"anything","level":1,"url":"x"})"},
        JsonCase{"imageDefaults", R"({"type":"image","level":0})", "image",
                 R"({"type":"image","level":0,"id":"0","file":"","width":0,"height":0,"showWidth":null,"showHeight":null})"},
        JsonCase{"imageShownSizeIsReal", R"({"type":"image","level":0,"id":"a","showWidth":300.0,"showHeight":200})", "image",
                 R"({"type":"image","level":0,"id":"a","file":"","width":0,"height":0,"showWidth":300.0,"showHeight":200.0})"},
        JsonCase{"falseWrittenNewLineFalseNot",
                 R"({"newLine":false,"type":"text","level":0,"bold":false,"children":[]})", "text",
                 R"({"type":"text","level":0,"bold":false})"},
        JsonCase{"newLineOnlyJsonTrue", R"({"newLine":"yes","type":"text","level":0})", "text",
                 R"({"type":"text","level":0})"},
        JsonCase{"textKeyOrder",
                 R"({"checked":true,"itemType":"check","remark":true,"underline":true,"lineThrough":false,"italic":true,"bold":true,"background":1,"color":4294901760,"text":"t","childNote":"n","alignment":"right","indent":1,"url":"u","level":2,"type":"title","newLine":true})",
                 "text",
                 R"({"newLine":true,"type":"title","level":2,"url":"u","indent":1,"alignment":"right","childNote":"n","text":"t","color":4294901760,"background":1,"bold":true,"italic":true,"lineThrough":false,"underline":true,"remark":true,"itemType":"check","checked":true})"},
        JsonCase{"runsWrittenInFull", R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"x","bold":true}]})",
                 "text", R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"x","bold":true}]})"},
        JsonCase{"code", R"({"language":"sql","code":"SELECT 1","type":"code","level":0})", "code",
                 R"({"type":"code","level":0,"code":"SELECT 1","language":"sql"})"},
        JsonCase{"table",
                 R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"a"},{"type":"image","level":0,"id":"i"}]],"alignments":{"1":"center"}})",
                 "table",
                 R"({"type":"table","level":0,"alignments":{"1":"center"},"rows":[[{"type":"text","level":0,"text":"a"},{"type":"image","level":0,"id":"i","file":"","width":0,"height":0,"showWidth":null,"showHeight":null}]]})"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ElementJsonErrors, RejectedMapsBuildNothing)
{
    const char *bad[] = {
        R"({"type":"text"})",                                      // no level
        R"({"level":0})",                                          // no type
        R"({"type":"text","level":"0"})",                          // level not an integer
        R"({"type":"text","level":0,"children":[{"level":0}]})",   // run without type
        R"({"type":"text","level":0,"children":{"a":1}})",         // children not a list
        R"({"type":"text","level":0,"bold":"yes"})",               // wrong kind
        R"({"type":"table","level":0,"rows":{"a":1}})",            // rows not a list
        R"({"type":"code","level":0,"code":"x"})",                 // code needs a language
        R"({"type":"image","level":0,"width":"10"})",              // width not an integer
        R"(5)",
    };
    // Every input is well-formed JSON, even the bare 5, so the exception has to come from
    // parseJson and not from the JSON parser. It must also be an ElementJsonError; another
    // exception type fails the test.
    for (const char *input : bad)
        EXPECT_THROW(PryxElement::parseJson(parse(input)), ElementJsonError) << input;
}

TEST(ElementJsonErrors, LanguageModeLookupIsExact)
{
    PryxCodeElement code(QStringLiteral("x"), QStringLiteral("js"));
    EXPECT_EQ(code.getLanguageMode()->module, QStringLiteral("javascript"));
    // The mode follows the language set last, so the earlier result for "js" must not linger after
    // setLanguage.
    code.setLanguage(QStringLiteral("c"));
    EXPECT_EQ(code.getLanguageMode()->module, QStringLiteral("1c"));
    code.setLanguage(QStringLiteral("C"));
    EXPECT_FALSE(code.getLanguageMode());
}

TEST(ElementCopies, ImageCopyAndCopyProperties)
{
    auto image = PryxImageElement::fromJson(parse(
        R"({"type":"image","level":0,"id":"a","file":"/f","width":3,"height":4,"showWidth":1.5,"indent":2,"url":"u","childNote":"n"})"));
    // The image's copy keeps indent and the image fields but drops url and childNote. The unset
    // showHeight stays null beside a set showWidth.
    auto copy = image->copy();
    EXPECT_EQ(copy->toJson().dump(),
              R"({"type":"image","level":0,"indent":2,"id":"a","file":"/f","width":3,"height":4,"showWidth":1.5,"showHeight":null})");

    PryxElement target;
    auto source = PryxTextElement::make({.checked = true, .type = QStringLiteral("quote"), .level = 1, .url = QStringLiteral("u")});
    // Offset and length get values by hand that differ from a fresh element's zeros. Only then do
    // the checks show that copyProperties carries offset over (5) and leaves length behind (0, not
    // 9).
    source->offset = 5;
    source->length = 9;
    target.copyProperties(*source);
    EXPECT_EQ(target.type, QStringLiteral("quote"));
    EXPECT_EQ(target.offset, 5);
    EXPECT_EQ(target.url, QStringLiteral("u"));
    EXPECT_FALSE(target.checked);
    EXPECT_EQ(target.length, 0);
}

} // namespace
} // namespace editor
