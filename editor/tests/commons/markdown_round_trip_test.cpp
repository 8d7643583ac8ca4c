#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/commons/util/markdown/markdown.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/tests/commons/fake_importer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace editor::test {
namespace {

// HTML as Debian's cmark-gfm renders it with the importer's extensions.
std::optional<QString> renderHtml(const QString &markdown)
{
    QProcess cmark;
    cmark.start(QStringLiteral("cmark-gfm"),
                {"--unsafe", "-e", "table", "-e", "strikethrough", "-e", "tasklist", "-e", "autolink"});
    if (!cmark.waitForStarted(5000))
        return std::nullopt;
    cmark.write(markdown.toUtf8());
    cmark.closeWriteChannel();
    if (!cmark.waitForFinished(10000) || cmark.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(cmark.readAllStandardOutput());
}

// What a reader sees: tags gone (block tags leave a blank, so words of two
// blocks never run together), references decoded, blanks collapsed.
QString visibleText(const QString &html)
{
    static const QRegularExpression blockTag(
        QStringLiteral("</?(p|h[1-6]|li|ul|ol|blockquote|pre|table|thead|tbody|tr|td|th|hr|br|div)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.replace(blockTag, QStringLiteral(" "));
    text.replace(anyTag, QString());
    text = QTextDocumentFragment::fromHtml(text.toHtmlEscaped().replace(QStringLiteral("&amp;"), QStringLiteral("&")))
               .toPlainText();
    return text.simplified();
}

QString exportMarkdown(const std::vector<PryxElementPtr> &elements)
{
    MarkdownOptions options;
    // The one picture of the fixtures, written back under its own name.
    options.filePathBuilder = [](const QString &) -> std::optional<QString> { return QStringLiteral("pic.png"); };
    QString out;
    for (const auto &element : elements)
        out += QStringLiteral("\n\n") + element->getMarkDown(options);
    return out;
}

class MarkdownRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("cmark-gfm")).isEmpty())
            GTEST_SKIP() << "cmark-gfm is not installed";
        QDir().mkpath(folder);
        QFile png(folder + "/pic.png");
        ASSERT_TRUE(png.open(QIODevice::WriteOnly));
        png.write(pngBytes(3, 2));
    }
    std::vector<PryxElementPtr> import(const QString &markdown)
    {
        return base::test::wait(parseMarkdown(assets, markdown, folder));
    }

    base::test::TempHome home;
    QString folder = home.path() + "/notes";
    FakeImporter assets{home.path() + "/space"};
};

// The characters of `original` appear in `again`, in order.
bool keepsEveryCharacter(const QString &original, const QString &again)
{
    qsizetype at = 0;
    for (const QChar c : original) {
        at = again.indexOf(c, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

struct ConstructCase
{
    const char *name;
    const char *markdown;
    // Raw HTML comes back as text: every character is kept, and more is shown.
    bool htmlAsText = false;
};

class MarkdownConstructs : public MarkdownRoundTrip, public ::testing::WithParamInterface<ConstructCase>
{
};

// Imported and exported again, a note shows a reader what the Markdown showed.
TEST_P(MarkdownConstructs, KeepTheirVisibleTextThroughImportAndExport)
{
    const QString markdown = QString::fromUtf8(GetParam().markdown);
    const auto original = renderHtml(markdown);
    ASSERT_TRUE(original);
    const QString exported = exportMarkdown(import(markdown));
    const auto again = renderHtml(exported);
    ASSERT_TRUE(again);
    if (GetParam().htmlAsText)
        EXPECT_TRUE(keepsEveryCharacter(visibleText(*original), visibleText(*again)))
            << visibleText(*original).toStdString() << "\n"
            << visibleText(*again).toStdString();
    else
        EXPECT_EQ(visibleText(*again), visibleText(*original)) << "exported:\n" << exported.toStdString();
    // A second pass changes nothing more.
    EXPECT_EQ(exportMarkdown(import(exported)), exported);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownConstructs,
    ::testing::ValuesIn(std::vector<ConstructCase>{
        {"backslash_escapes", "\\*not emphasised\\* \\# \\[x\\] \\<br/> \\` \\_a\\_ \\$5\\$ \\\\ 1\\. \\| \\~\\~"},
        {"entities", "&copy; &amp; &lt;tag&gt; &#35; &#x4E2D; &nbsp;x"},
        {"fence_holding_backticks", "````\n```\ninner\n```\n````\n"},
        {"tilde_fence_with_info", "~~~ python `x`\nprint(1)\n~~~\n"},
        {"nested_list_with_paragraphs_and_code", "1. one\n\n   second paragraph\n\n       indented code\n\n   - nested "
                                                 "*item*\n\n     ```js\n     let a = 1;\n     ```\n2. two\n"},
        {"quote_holding_heading", "> # Foo\n> bar\n> baz\n"},
        {"quote_holding_list_and_code", "> - a\n>   b\n>\n> ```\n> code\n> ```\n"},
        {"inline_code", "call `a*b*c` and `` `tick` `` now"},
        {"indented_code", "    *not* emphasis\n    # nor heading\n"},
        {"image_with_alt_text", "see ![a *pretty* picture](pic.png \"title\")"},
        {"hard_breaks_and_blank_starts", "line one  \nline two\\\n  three"},
        {"underscores_in_words", "snake_case and __proto__ and _em_"},
        {"table_with_pipes", "| a | b |\n|---|---|\n| x \\| y | `z` |\n"},
        // A row that starts with an empty cell keeps it: each row opens with its "|".
        {"table_with_empty_first_cells", "| a | b |\n|---|---|\n|  | y |\n| z |  |\n"},
        {"bang_before_a_link", "\\![foo] and wow![bar](/u)\n\n[foo]: /url \"title\""},
        {"nested_emphasis", "**Gomphocarpus (*Gomphocarpus physocarpus*, syn.\n*Asclepias physocarpa*)**"},
        {"autolinks_with_escapes", "<https://example.com?find=\\*> and https://a.cn/x_y"},
        {"raw_html_kept_as_text", "<div>\n*hi*\n</div>\n\nand <span>inline</span>", true},
    }),
    [](const auto &info) { return std::string(info.param.name); });

struct TypedCase
{
    const char *name;
    TextElementInit block;
};

class TypedTexts : public MarkdownRoundTrip, public ::testing::WithParamInterface<TypedCase>
{
};

// Text a user typed reads back as that text, whatever marks it holds.
TEST_P(TypedTexts, ComeBackFromTheirMarkdownUnchanged)
{
    TextElementInit init = GetParam().block;
    const QString typed = init.text.value_or(QString());
    init.children = TextRuns{PryxTextElement::make({.text = typed})};
    init.text.reset();
    const auto block = PryxTextElement::make(init);
    const QString markdown = block->getMarkDown();
    const auto html = renderHtml(markdown);
    ASSERT_TRUE(html);
    EXPECT_EQ(visibleText(*html), typed.simplified()) << markdown.toStdString();
    const auto elements = import(markdown);
    ASSERT_EQ(elements.size(), 1u) << markdown.toStdString();
    const auto back = std::dynamic_pointer_cast<PryxTextElement>(elements.front());
    ASSERT_TRUE(back) << markdown.toStdString();
    EXPECT_EQ(back->getText(), typed) << markdown.toStdString();
    EXPECT_EQ(back->level, block->level);
    EXPECT_EQ(back->itemType, block->itemType);
    EXPECT_EQ(back->type, block->type);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedTexts,
                         ::testing::ValuesIn(std::vector<TypedCase>{
                             {"emphasis_marks", {.text = "*x* and **y** and ~~z~~"}},
                             {"heading_mark", {.text = "# not a heading"}},
                             {"image_mark", {.text = "![not](an image)"}},
                             {"dunder", {.text = "__proto__"}},
                             {"number_dot", {.text = "1. not a list"}},
                             {"dash_plus_quote", {.text = "- a\n+ b\n> c\n= d"}},
                             {"dollars", {.text = "costs $5 and $6$ each"}},
                             {"entity_like", {.text = "&copy; &#35;"}},
                             {"backslashes", {.text = "C:\\path\\* and \\\\"}},
                             {"blank_lines_and_indent", {.text = "a\n\n    b\n"}},
                             {"leading_and_trailing_blanks", {.text = "  both  "}},
                             {"html_and_autolink", {.text = "<b>x</b> <https://a.cn>"}},
                             {"pipes_and_ticks", {.text = "a | b `c`"}},
                             {"web_address_with_marks", {.text = "see https://x.cn/a_b*c?d=\\* and www.y.cn/~z."}},
                             {"numbered_item", {.text = "1. inside", .itemType = "oli"}},
                             {"quote_block", {.text = "quoted\n# still quoted", .type = "quote"}},
                             {"heading_with_hashes", {.text = "C# #", .level = 2}},
                             {"task_with_brackets", {.text = "[ ] not a box", .itemType = "li"}},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(MarkdownRoundTrip, CodeHoldingFencesKeepsItsText)
{
    for (const QString code :
         {QStringLiteral("```\nx\n```"), QStringLiteral("a ```` b"), QString(), QStringLiteral("x\n")}) {
        const PryxCodeElement element(code, QStringLiteral("md"));
        const auto elements = import(element.getMarkDown());
        ASSERT_EQ(elements.size(), 1u) << code.toStdString();
        const auto back = std::dynamic_pointer_cast<PryxCodeElement>(elements.front());
        ASSERT_TRUE(back);
        EXPECT_EQ(back->code, code);
        EXPECT_EQ(back->language, "md");
    }
}

TEST_F(MarkdownRoundTrip, StyledRunsKeepTheirMarks)
{
    auto block = PryxTextElement::make({.children = TextRuns{
                                            PryxTextElement::make({.text = "a "}),
                                            PryxTextElement::make({.text = " bold* ", .bold = true}),
                                            PryxTextElement::make({.text = "more", .bold = true}),
                                            PryxTextElement::make({.text = "u", .underline = true}),
                                            PryxTextElement::make({.text = "red", .color = 0xFFFF0000}),
                                            PryxTextElement::make({.text = "a(b)", .url = "https://x.cn/a b"}),
                                            PryxTextElement::make({.text = "\\frac{1}{2}", .itemType = "formula"}),
                                        }});
    const QString markdown = block->getMarkDown();
    const auto elements = import(markdown);
    ASSERT_EQ(elements.size(), 1u) << markdown.toStdString();
    const auto back = std::dynamic_pointer_cast<PryxTextElement>(elements.front());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getText(), block->getText()) << markdown.toStdString();
    const auto find = [&](const QString &text) -> PryxTextElementPtr {
        for (const auto &run : back->getElements())
            if (run->text == text)
                return run;
        ADD_FAILURE() << "no run " << text.toStdString() << " in " << markdown.toStdString();
        return PryxTextElement::make();
    };
    EXPECT_TRUE(find("bold* more")->bold.value_or(false));
    EXPECT_TRUE(find("u")->underline.value_or(false));
    EXPECT_EQ(find("red")->color, 0xFFFF0000);
    EXPECT_EQ(find("a(b)")->url, "https://x.cn/a b");
    EXPECT_EQ(find("\\frac{1}{2}")->itemType, "formula");
}

} // namespace
} // namespace editor::test

namespace editor::test {
namespace {

// The tools' Markdown: their reader keeps a code span as its backticks and
// code, and their writer gives it back as code, not as escaped backticks.
// Backticks that open no span stay text both ways.
TEST_F(MarkdownRoundTrip, ToolsCodeSpansComeBackAsCode)
{
    struct Case
    {
        const char *markdown;
        const char *written; // what the tools' writer gives; the Markdown itself when empty
    };
    const Case cases[] = {
        {"先运行 `npm ci`，再看 ``a`b``", ""},
        {"call `a*b*c` and `` `tick` `` now", ""},
        {"`x`", ""},
        {"**粗体** 与 `code` 与 *斜体*", ""},
        {"a \\` lone tick", ""},
        // One line of three backticks on both ends is a span, not a fence; written with the shortest run.
        {"``` not a fence ```", "`not a fence`"},
    };
    MarkdownOptions options;
    options.keepCodeSpans = true;
    const auto read = [&](const QString &markdown) {
        return base::test::wait(parseMarkdown(assets, markdown, folder, HtmlOrigin::tool(QString())));
    };
    for (const Case &k : cases) {
        const QString markdown = QString::fromUtf8(k.markdown);
        const auto elements = read(markdown);
        ASSERT_EQ(elements.size(), 1u) << k.markdown;
        const QString written = elements.front()->getMarkDown(options);
        EXPECT_EQ(written, *k.written ? QString::fromUtf8(k.written) : markdown) << k.markdown;
        const auto again = read(written);
        ASSERT_EQ(again.size(), 1u) << k.markdown;
        EXPECT_EQ(again.front()->getText(), elements.front()->getText()) << k.markdown;
    }
}

} // namespace
} // namespace editor::test
