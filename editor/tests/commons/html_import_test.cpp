#include "editor/commons/util/html.h"
#include "editor/tests/commons/fake_importer.h"

#include "base/json_util.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace editor::test {
namespace {

using base::test::wait;

QString runFlags(const PryxTextElement &run)
{
    QString flags;
    if (run.bold.value_or(false))
        flags += "b";
    if (run.italic.value_or(false))
        flags += "i";
    if (run.underline.value_or(false))
        flags += "u";
    if (run.lineThrough.value_or(false))
        flags += "s";
    if (run.color)
        flags += "#" + QString::number(quint32(*run.color), 16);
    if (run.url)
        flags += "@" + *run.url;
    if (run.itemType)
        flags += "%" + *run.itemType;
    return flags.isEmpty() ? QString() : "{" + flags + "}";
}

QString describeRuns(const PryxTextElement &text)
{
    QStringList runs;
    for (const auto &run : text.children.value_or(TextRuns{}))
        runs << run->text.value_or(QString()) + runFlags(*run);
    return runs.join("|");
}

// One line per block: P runs (P(li,1) for a list item at indent 1), T<level>
// runs, IMG, CODE, TABLE with its rows split by " / " and cells by " # ".
QString describe(const PryxElements &blocks)
{
    QStringList lines;
    for (const auto &element : blocks) {
        if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element)) {
            QString head = text->type == "title" ? "T" + QString::number(text->level) : QString("P");
            if (text->itemType || text->indent) {
                QStringList keys;
                if (text->itemType)
                    keys << *text->itemType;
                if (text->indent)
                    keys << QString::number(*text->indent);
                head += "(" + keys.join(",") + ")";
            }
            lines << head + ":" + describeRuns(*text);
        } else if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element)) {
            QStringList rows;
            for (const TableRow &row : table->rows.value_or(std::vector<TableRow>{})) {
                QStringList cells;
                for (const auto &cell : row) {
                    auto text = std::dynamic_pointer_cast<PryxTextElement>(cell);
                    cells << (text ? describeRuns(*text) : QString("IMG"));
                }
                rows << cells.join(" # ");
            }
            lines << "TABLE:" + rows.join(" / ");
        } else if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element)) {
            lines << QString("IMG:%1 %2x%3").arg(image->id).arg(image->width).arg(image->height);
        } else if (auto code = std::dynamic_pointer_cast<PryxCodeElement>(element)) {
            lines << "CODE(" + code->language + "):" + code->code;
        }
    }
    return lines.join("\n");
}

class HtmlImport : public ::testing::Test
{
protected:
    base::test::TempHome home;
    QTemporaryDir assetsDir;
    FakeImporter assets{assetsDir.path()};
    CopyService service;

    PryxElements blocks(const QString &html, HtmlOrigin origin = HtmlOrigin::user())
    {
        return wait(parseHtmlBlockElements(service, assets, html, origin));
    }
};

struct WalkCase
{
    const char *name;
    const char *body;
    const char *expected;
};

class HtmlWalk : public HtmlImport, public ::testing::WithParamInterface<WalkCase>
{
};

TEST_P(HtmlWalk, GivesBlocks)
{
    const WalkCase &c = GetParam();
    const QString html = QStringLiteral("<html><body>") + QString::fromUtf8(c.body) + QStringLiteral("</body></html>");
    EXPECT_EQ(describe(blocks(html)).toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlWalk,
    ::testing::Values(
        WalkCase{"TwoParagraphs", "<p>a</p><p>b</p>", "P:a\nP:b"},
        WalkCase{"PrettyPrinted", "<p>a</p>\n<p>b</p>", "P:a\nP:\nP:b"}, WalkCase{"Break", "x<br>y", "P:x\nP:y"},
        WalkCase{"BoldThenPlain", "<b>x</b> y", "P:x{b}| y"},
        WalkCase{"Weight600InBold", "<b><span style='font-weight:600'>x</span></b>", "P:x"},
        WalkCase{"UTagIsPlain", "<u>x</u><span style='text-decoration: underline'>y</span>", "P:x|y{u}"},
        WalkCase{"SIsNotInline", "<p>a<s>b</s>c</p>", "P:a|b\nP:c"}, WalkCase{"Heading", "<h2>T</h2>", "T2:T"},
        WalkCase{"PreWithLang", "<pre lang='js'>let x;</pre>", "CODE(js):let x;"},
        WalkCase{"PreWithoutLang", "<pre>a\nb</pre>", "CODE(text):a\nb"},
        WalkCase{"LinkInBold", "<b><a href='u'>t</a></b>", "P:t{@u}"},
        WalkCase{"List", "<ul><li>one</li><li>two</li></ul>", "P(li):one\nP(li):two"},
        // An item's own text and the list nested in it are two items, the inner one under it.
        WalkCase{"NestedListIsNotGluedToItsItem",
                 "<ul><li>milk<ul><li>oat milk</li><li><b>soy</b> milk</li></ul></li><li>tea</li></ul>",
                 "P(li):milk\nP(li,1):oat milk\nP(li,1):soy{b}| milk\nP(li):tea"},
        WalkCase{"NumberedListInABulletedOne", "<ol><li>first<ul><li>detail</li></ul></li><li>second</li></ol>",
                 "P(oli):first\nP(li,1):detail\nP(oli):second"},
        // The blanks of a pretty-printed list are no items.
        WalkCase{"PrettyPrintedList", "<ul>\n  <li>\n    one\n    <ul>\n      <li>two</li>\n    </ul>\n  </li>\n</ul>",
                 "P(li):one\nP(li,1):two"},
        WalkCase{"TableCells", "<table><tr><th>h</th><td>d</td></tr></table>", "TABLE:h{b} # d"},
        WalkCase{"TableRowsColumnsAndLines",
                 "<table>\n<thead><tr><th>名</th><th>值</th></tr></thead>\n<tbody><tr><td colspan='2'>宽</td>"
                 "</tr><tr><td><p>一</p><p>二</p></td></tr></tbody></table><p>后</p>",
                 "TABLE:名{b} # 值{b} / 宽 #  / 一|\n|二 # \nP:后"},
        WalkCase{"ListInACellIsText", "<table><tr><td><ul><li>a</li><li>b</li></ul></td></tr></table>", "TABLE:a|\n|b"},
        WalkCase{"FontColourInteger", "<font color='4294901760'>r</font>", "P:r{#ffff0000}"},
        WalkCase{"FontColourHexIgnored", "<font color='#ff0000'>r</font>", "P:r"},
        WalkCase{"EmptyDivClosesParagraph", "a<div></div>b", "P:a\nP:b"},
        WalkCase{"EmptyDivFirst", "<div></div>b", "P:\nP:b"},
        WalkCase{"EmptySpanReopens", "<p>a</p><span></span>b", "P:a|b"},
        WalkCase{"ScriptDropped", "<script>x()</script><p>k</p>", "P:k"},
        WalkCase{"VideoDropped", "<video src='v.mp4'>alt</video><p>k</p>", "P:k"},
        WalkCase{"InlineColourOnParent", "<span style='color: rgb(0, 0, 255)'>c<b>d</b></span>", "P:c{#ff0000ff}|d{b}"},
        WalkCase{"OwnAttributes",
                 "<p itemtype='check' indent='2'><font lineThrough='true' underline='true'>x</font></p>",
                 "P(check,2):x{us}"},
        // gumbo always makes a body: an empty one is one empty paragraph.
        WalkCase{"EmptyBody", "", "P:"}),
    [](const auto &info) { return std::string(info.param.name); });

// The fixture folder, named under the source root so the compile cache is the
// same for every checkout.
QString fixturePath(const QString &name)
{
    return qEnvironmentVariable("TAVRIO_SOURCE_DIR") + QStringLiteral("/" EDITOR_CLIPBOARD_FIXTURES "/") + name;
}

QString fixture(const QString &name)
{
    QFile file(fixturePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A page as a browser puts it on the clipboard, naming a local image.
QString browserPage(const QString &localImage)
{
    return fixture("browser_page.html").replace("{{LOCAL_IMAGE}}", localImage);
}

TEST_F(HtmlImport, BrowserClipboardPage)
{
    QTemporaryDir pasteDir;
    const QString image = pasteDir.filePath("pic.png");
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(3, 2));
    }
    const PryxElements result = blocks(browserPage(image));
    EXPECT_EQ(describe(result).toStdString(), "P:\n"
                                              "P:\n"
                                              "T1:周报{#ff000000}\n"
                                              "P(li):一\n"
                                              "P(li,1):红色{#ffff0000}|项\n"
                                              "P(li):二\n"
                                              "TABLE:名{b} # 值{b} / a # 1{i}\n"
                                              "P:前|删{s#ff0000ff}|后\n"
                                              "CODE(cpp):int main() {\n  return 0;\n}\n"
                                              "P:图\n"
                                              "IMG:asset-1 3x2\n"
                                              "P:尾\n"
                                              "P:\n"
                                              "P:\n"
                                              "P:");
    ASSERT_EQ(assets.copiedSources, QStringList{image});

    base::Json list = base::Json::array();
    for (const auto &element : result)
        list.push_back(element->toJson());
    QString json = base::jsonToString(list, 1) + "\n";
    json.replace(assetsDir.path(), "{{ASSETS}}");
    if (qEnvironmentVariableIsSet("TAVRIO_WRITE_FIXTURES")) {
        QFile out(fixturePath(QStringLiteral("browser_page.expected.json")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(json.toUtf8());
    }
    EXPECT_EQ(json.toStdString(), fixture("browser_page.expected.json").toStdString());
}

TEST_F(HtmlImport, ToolHtmlCannotPullFilesFromOutsideItsFolder)
{
    QTemporaryDir outside;
    const QString secret = outside.filePath("secret.png");
    {
        QFile file(secret);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(1, 1));
    }
    QTemporaryDir toolFolder;
    const auto result = blocks(browserPage(secret), HtmlOrigin::tool(toolFolder.path()));
    EXPECT_EQ(describe(result).count("IMG:"), 0);
    EXPECT_TRUE(assets.copiedSources.isEmpty());
}

TEST_F(HtmlImport, KnownAssetIdIsUsedWithoutFetching)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("known.png");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(5, 4));
    }
    assets.known.insert("a1", AssetFileInfo{.uuid = "a1", .name = "known.png", .path = path});
    assets.web.insert("https://example.test/x.png", pngBytes(1, 1));
    const auto result = blocks("<p>x<img id='a1' src='https://example.test/x.png'>y</p>");
    EXPECT_EQ(describe(result).toStdString(), "P:x\nIMG:a1 5x4\nP:y");
    EXPECT_TRUE(assets.copiedSources.isEmpty());
}

TEST_F(HtmlImport, WebImageThatCannotBeFetchedStaysALink)
{
    assets.web.insert("https://example.test/ok.png", pngBytes(2, 2));
    const auto result = blocks("<p>x<img src='https://example.test/gone.png'>y</p>"
                               "<p><img src='https://example.test/ok.png'></p>"
                               "<p><img src='data:image/png;base64,AAAA'>z</p>");
    EXPECT_EQ(describe(result).toStdString(),
              "P:x|https://example.test/gone.png{@https://example.test/gone.png}|y\nIMG:asset-1 2x2\nP:z");
    EXPECT_EQ(assets.downloads, (QStringList{"https://example.test/gone.png", "https://example.test/ok.png"}));
}

struct BoundCase
{
    const char *name;
    std::function<QString()> html;
    // The length of the first paragraph kept and the message shown.
    qsizetype firstLength;
    const char *message;
    // Unclosed spans hold everything after them, the last paragraph too.
    bool lastParagraphOwn = true;
};

class HtmlBounds : public HtmlImport, public ::testing::WithParamInterface<BoundCase>
{
};

TEST_P(HtmlBounds, KeepsTheStartAndSaysWhatWasLeftOut)
{
    const BoundCase &row = GetParam();
    QStringList cuts;
    const PryxElements result = wait(parseHtmlBlockElements(service, assets, row.html(), HtmlOrigin::user(), &cuts));
    ASSERT_FALSE(result.empty());
    EXPECT_EQ(result.front()->getText().size(), row.firstLength) << describe(result).left(300).toStdString();
    if (row.lastParagraphOwn)
        EXPECT_EQ(result.back()->getText(), "最后一段");
    EXPECT_EQ(cuts.join("\n").toStdString(), row.message);
}

QString repeatedText(const QString &unit, qsizetype times)
{
    QString out;
    out.reserve(unit.size() * times);
    for (qsizetype i = 0; i < times; ++i)
        out += unit;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Paste, HtmlBounds,
    ::testing::Values(
        BoundCase{"ParagraphAtTheBound",
                  []() -> QString {
                      return "<p>" + QString(HtmlPasteBounds::maxParagraphLength, u'x') + "</p><p>最后一段</p>";
                  },
                  HtmlPasteBounds::maxParagraphLength, ""},
        BoundCase{"OneLongLine", []() -> QString { return "<p>" + QString(3'000'000, u'x') + "</p><p>最后一段</p>"; },
                  HtmlPasteBounds::maxParagraphLength, "有 1 段文字超过 100000 个字符，超出的部分未导入"},
        BoundCase{"LongHeading",
                  []() -> QString { return "<h1>" + repeatedText("<b>题</b>", 120'000) + "</h1><p>最后一段</p>"; },
                  HtmlPasteBounds::maxParagraphLength, "有 1 段文字超过 100000 个字符，超出的部分未导入"},
        BoundCase{"ManyShortRunsInOneParagraph",
                  []() -> QString { return "<p>" + repeatedText("<b>字</b>", 150'000) + "</p><p>最后一段</p>"; },
                  HtmlPasteBounds::maxParagraphLength, "有 1 段文字超过 100000 个字符，超出的部分未导入"},
        BoundCase{"UnclosedSpans", []() -> QString { return repeatedText("<span>字", 120'000); },
                  HtmlPasteBounds::maxParagraphLength,
                  "有 1 段文字超过 100000 个字符，超出的部分未导入\n粘贴的内容嵌套超过 2000 "
                  "层，更深的格式未导入，文字已保留",
                  false},
        // Columns a cell spans count; past the editor's 200 the rest is left out.
        BoundCase{
            "TableWiderThanTheEditorsTables",
            []() -> QString {
                return "<table><tr><td colspan='150'>宽</td><td colspan='150'>宽</td></tr></table><p>最后一段</p>";
            },
            // Two words and the tabs between 200 cells.
            201, "表格有 1 行、300 列，只导入了前 1 行、200 列"},
        BoundCase{"DivsNested100000Deep",
                  []() -> QString {
                      return repeatedText("<div>", 100'000) + "最深处" + repeatedText("</div>", 100'000)
                             + "<p>最后一段</p>";
                  },
                  3, "粘贴的内容嵌套超过 2000 层，更深的格式未导入，文字已保留"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HtmlImport, BlocksAreMadeForTheElements)
{
    struct Host final : BlockHost
    {
        BlockManager &blockManager() override { std::abort(); }
        const EditTheme &editTheme() const override { std::abort(); }
        CursorState &cursorState() override { std::abort(); }
    } host;
    const auto made = wait(parseHtmlBlock(host, service, assets, "<h2>T</h2><p>a</p><pre>c</pre>"));
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->blockHeight, 50);
    EXPECT_EQ(made[1]->element()->type, "text");
    EXPECT_EQ(made[2]->element()->type, "code");
}

TEST(HtmlSerializeEscape, EscapesTextCharacters)
{
    EXPECT_EQ(htmlSerializeEscape(QString("a&b<c>d\u00a0\"'")), QString("a&amp;b&lt;c&gt;d&nbsp;\"'"));
}

} // namespace
} // namespace editor::test
