/*
 * Checks the three text forms of an element: Markdown, HTML and plain text. The golden table reads
 * each element from its stored JSON and compares all three forms at once. The other tests build
 * elements directly to cover run styling without the paragraph wrapper, the image path callback
 * and the escaping of attribute values.
 */
#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

PryxElementPtr fromJson(const char *json)
{
    return PryxElement::parseJson(base::Json::parse(json));
}

struct FormCase
{
    // Also printed as the label when a comparison fails, since the cases have no names.
    const char *json;
    const char *markdown;
    const char *html;
    // Expected getText result; empty for images, code, lines and splits.
    const char *plain;
};

// The forms do not carry the same information. Whether a check item is ticked appears only in
// Markdown, as "[x]" or "[ ]", and an unset state counts as unticked. An indent appears only in
// HTML, as an attribute. A line break inside a paragraph is written to Markdown as a character
// reference, which keeps the paragraph on one line.
TEST(TextForms, Goldens)
{
    // Alignment keys are column indexes counted from 0, so "1" centres the second column, and a
    // column without a key gets the left marker. The first row is the header. A row shorter than
    // the others is filled with an empty cell in Markdown and HTML, but plain text just ends the
    // row after "C". A table without rows gives nothing in any form, even when alignments are set.
    const FormCase cases[] = {
        {R"({"type":"text","level":0,"itemType":"check","checked":false,"children":[{"type":"text","level":0,"text":"buy"}]})",
         "- [ ] buy", "<p itemType='check'>buy</p>", "buy"},
        {R"({"type":"text","level":0,"itemType":"check","checked":true,"children":[{"type":"text","level":0,"text":"buy"}]})",
         "- [x] buy", "<p itemType='check'>buy</p>", "buy"},
        {R"({"type":"text","level":0,"itemType":"oli","text":"n"})", "1. n", "<p itemType='oli'>n</p>", "n"},
        {R"({"type":"quote","level":0,"text":"q"})", "> q", "<p>q</p>", "q"},
        {R"({"type":"title","level":3,"text":"h"})", "### h", "<h3>h</h3>", "h"},
        {R"({"type":"title","level":2,"itemType":"check","text":"h"})", "- [ ] ## h", "<h2 itemType='check'>h</h2>",
         "h"},
        {R"({"type":"text","level":0,"itemType":"li","indent":1,"text":"a<b"})", "- a\\<b",
         "<p itemType='li' indent='1'>a&lt;b</p>", "a<b"},
        {R"({"type":"text","level":0,"text":"ab","children":[{"type":"text","level":0,"itemType":"formula","text":"a^2"},{"type":"text","level":0,"text":"c"}]})",
         "ab$a^2$c", "<p>aba^2c</p>", "ab c"},
        {R"({"type":"text","level":0,"text":"x & \u00a0y \"q\"\n"})", "x & \u00a0y \"q\"&#10;",
         "<p>x &amp; &nbsp;y \"q\"\n</p>", "x & \u00a0y \"q\"\n"},
        {R"({"type":"image","level":0,"id":"abc","file":"/p/a.png","width":3,"height":4})", "![](assets/abc)",
         R"(<img src="/p/a.png" id="abc" width="3" height="4" file="/p/a.png"/>)", ""},
        {R"({"type":"code","level":0,"code":"a<b\nc","language":"python"})", "```python\na<b\nc\n```",
         R"(<pre lang="python">a&lt;b
c</pre>)",
         ""},
        {R"({"type":"line","level":0})", "---", "", ""},
        {R"({"type":"split","level":0})", "", "", ""},
        {R"({"type":"table","level":0,"alignments":{"1":"center"},"rows":[[{"type":"text","level":0,"text":"A"},{"type":"text","level":0,"text":"B"}],[{"type":"text","level":0,"text":"C"}]]})",
         "|A|B|\n|:---|:---:|\n|C||\n",
         "<table><tr><th><p>A</p></th><th><p>B</p></th></tr><tr><td><p>C</p></td><td></td></tr>", "A\tB\nC"},
        {R"({"type":"table","level":0,"rows":[[{"type":"text","level":0,"text":"a"}],[{"type":"text","level":0,"text":"b"}]]})",
         "|a|\n|:---|\n|b|\n", "<table><tr><th><p>a</p></th></tr><tr><td><p>b</p></td></tr>", "a\nb"},
        {R"({"type":"table","level":0,"alignments":{"0":"right"},"rows":[]})", "", "", ""},
    };
    for (const FormCase &c : cases) {
        auto element = fromJson(c.json);
        EXPECT_EQ(element->getMarkDown().toStdString(), c.markdown) << c.json;
        EXPECT_EQ(element->getHtml().toStdString(), c.html) << c.json;
        EXPECT_EQ(element->getText().toStdString(), c.plain) << c.json;
    }
}

TEST(TextForms, RunMarkdownAndHtml)
{
    // Nesting differs between the forms. In Markdown the link is innermost, then the emphasis
    // marks, then u, with the colour span outermost; in HTML the link encloses the font tag. Bold
    // and italic leave no trace in HTML, nor does the background in Markdown. Markdown colours use
    // the low 24 bits: 4294901760 is 0xFFFF0000 and gives #FF0000, while 255 gives #0000FF. A
    // formula with a url is written as a link, without its dollar signs.
    const struct
    {
        TextElementInit init;
        const char *markdown;
        const char *html;
    } cases[] = {
        {{.text = QStringLiteral("x"), .bold = true, .italic = true, .url = QStringLiteral("u")},
         "***[x](u)***",
         "<a href='u'>x</a>"},
        {{.text = QStringLiteral("x"),
          .color = 4294901760,
          .bold = true,
          .italic = true,
          .underline = true,
          .url = QStringLiteral("u")},
         "<span style='color: #FF0000'><u>***[x](u)***</u></span>",
         "<a href='u'><font  color='4294901760' underline='true'>x</font></a>"},
        {{.text = QStringLiteral("a^2"), .itemType = QStringLiteral("formula")}, "$a^2$", "a^2"},
        {{.text = QStringLiteral("a^2"), .itemType = QStringLiteral("formula"), .url = QStringLiteral("link")},
         "[a^2](link)",
         "<a href='link'>a^2</a>"},
        {{.text = QStringLiteral("text"), .color = 255, .underline = true, .url = QStringLiteral("u")},
         "<span style='color: #0000FF'><u>[text](u)</u></span>",
         "<a href='u'><font  color='255' underline='true'>text</font></a>"},
        {{.text = QStringLiteral("s"), .background = 16, .lineThrough = true},
         "~~s~~",
         "<font  lineThrough='true' background='16'>s</font>"},
    };
    for (const auto &c : cases) {
        PryxTextElement run(c.init);
        // With root off, the run is rendered as part of a line: no list or heading prefix, and no
        // paragraph tag in the HTML below.
        EXPECT_EQ(run.getMarkDown({.root = false}).toStdString(), c.markdown);
        EXPECT_EQ(run.getHtml(false).toStdString(), c.html);
    }
}

TEST(TextForms, ImagePathBuilder)
{
    PryxImageElement image;
    image.id = QStringLiteral("abc");
    EXPECT_EQ(
        image.getMarkDown(
            {.filePathBuilder = [](const QString &id) { return std::optional<QString>(QStringLiteral("f/") + id); }}),
        QStringLiteral("![](f/abc)"));
    // A callback that returns no path falls back to the default assets/ prefix plus the id, the
    // same result as with no callback.
    EXPECT_EQ(image.getMarkDown({.filePathBuilder = [](const QString &) { return std::optional<QString>(); }}),
              QStringLiteral("![](assets/abc)"));
}

// Attribute values come from synced notes, pastes and AI tools: none of them
// may end its attribute early or open a tag.
TEST(TextForms, AttributeValuesAreEscaped)
{
    // Holds both quote characters, angle brackets and an ampersand. Text tags delimit attributes
    // with single quotes, image and code tags with double ones, and the expected results have
    // either quote escaped in both styles.
    const QString hostile = QStringLiteral("x' onmouseover='alert(1)\" <b>&");
    // The same value goes into itemType and url, so it has to be escaped once in the paragraph tag
    // and once in the link tag.
    PryxTextElement link({.text = QStringLiteral("t"), .itemType = hostile, .url = hostile});
    EXPECT_EQ(link.getHtml().toStdString(),
              "<p itemType='x&#39; onmouseover=&#39;alert(1)&quot; &lt;b&gt;&amp;'>"
              "<a href='x&#39; onmouseover=&#39;alert(1)&quot; &lt;b&gt;&amp;'>t</a></p>");

    PryxImageElement image;
    image.id = QStringLiteral("i\"d");
    // The file path is written twice, as src and as file, and needs escaping in both places.
    image.file = QStringLiteral("/a\" onerror=\"x.png");
    EXPECT_EQ(
        image.getHtml().toStdString(),
        R"(<img src="/a&quot; onerror=&quot;x.png" id="i&quot;d" width="0" height="0" file="/a&quot; onerror=&quot;x.png"/>)");

    // The language is written to lang as given, even if it is not a known one, so it is escaped
    // like any other value.
    PryxCodeElement code(QStringLiteral("1"), QStringLiteral("py\"><script>"));
    EXPECT_EQ(code.getHtml().toStdString(), R"(<pre lang="py&quot;&gt;&lt;script&gt;">1</pre>)");
}

} // namespace
} // namespace editor
