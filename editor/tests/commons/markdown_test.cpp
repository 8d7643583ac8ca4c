#include "editor/commons/util/markdown/markdown.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/tests/commons/fake_importer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>

namespace editor::test {
namespace {

std::string json(const QString &markdown)
{
    base::test::TempHome home;
    FakeImporter assets(home.path());
    std::string out = "[";
    for (const PryxElementPtr &element : base::test::wait(parseMarkdown(assets, markdown))) {
        if (out.size() > 1)
            out += ",";
        out += element->toJson().dump();
    }
    return out + "]";
}

struct MarkdownCase
{
    const char *name;
    const char *markdown;
    const char *elements;
};

class MarkdownImport : public ::testing::TestWithParam<MarkdownCase>
{
};

TEST_P(MarkdownImport, GivesTheElements)
{
    EXPECT_EQ(json(QString::fromUtf8(GetParam().markdown)), GetParam().elements) << GetParam().markdown;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownImport,
    ::testing::
        ValuesIn(
            std::vector<MarkdownCase>{
                {"atx_heading_then_paragraph", "# T\n\npara",
                 R"([{"type":"text","level":1,"children":[{"type":"text","level":0,"text":"T"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"para"}]}])"},
                {"setext_heading_keeps_its_level", "T\n===\n",
                 R"([{"type":"text","level":1,"children":[{"type":"text","level":0,"text":"T"}]}])"},
                {"quote_keeps_heading_and_paragraph_apart", "> ## H\n>\n> body\n",
                 R"([{"type":"quote","level":2,"children":[{"type":"text","level":0,"text":"H"}]},{"type":"quote","level":0,"children":[{"type":"text","level":0,"text":"body"}]}])"},
                {"list_item_paragraphs_code_and_quote_stand_apart", "- a\n\n  b\n\n      c\n\n  > d\n",
                 R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"a","itemType":"li"}]},{"type":"text","level":0,"indent":1,"children":[{"type":"text","level":0,"text":"b"}]},{"type":"code","level":0,"indent":1,"code":"c","language":""},{"type":"quote","level":0,"indent":1,"children":[{"type":"text","level":0,"text":"d"}]}])"},
                {"inline_bold_italic_code_strike", "a **b** *c* `d` ~~e~~",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a "},{"type":"text","level":0,"text":"b","bold":true},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"c","italic":true},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"d"},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"e","lineThrough":true}]}])"},
                {"links_and_autolinks_keep_their_url", "[x](https://a.cn) <https://b.cn>",
                 R"([{"type":"text","level":0,"url":"https://a.cn","children":[{"type":"text","level":0,"url":"https://a.cn","text":"x"},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"url":"https://b.cn","text":"https://b.cn"}]}])"},
                {"bullet_and_numbered_lists", "- a\n- b\n\n1. c\n",
                 R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"a","itemType":"li"}]},{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"b","itemType":"li"}]},{"type":"text","level":0,"itemType":"oli","children":[{"type":"text","level":0,"text":"c","itemType":"oli"}]}])"},
                {"nested_list_items_stand_alone_indented", "- a\n  - b\n",
                 R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"a","itemType":"li"}]},{"type":"text","level":0,"indent":1,"itemType":"li","children":[{"type":"text","level":0,"text":"b","itemType":"li"}]}])"},
                {"task_items", "- [x] done\n- [ ] open\n1. [x] n\n",
                 R"([{"type":"text","level":0,"itemType":"check","checked":true,"children":[{"type":"text","level":0,"text":"done","itemType":"check","checked":true}]},{"type":"text","level":0,"itemType":"check","checked":false,"children":[{"type":"text","level":0,"text":"open","itemType":"check","checked":false}]},{"type":"text","level":0,"itemType":"oli","children":[{"type":"text","level":0,"text":"n","itemType":"oli"}]}])"},
                {"thematic_break_between_paragraphs", "a\n\n---\n\nb",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"line","level":0},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}])"},
                {"fenced_code_with_language", "```rust extra\nfn main() {}\n```\n",
                 R"([{"type":"code","level":0,"code":"fn main() {}","language":"rust"}])"},
                {"fenced_code_without_language", "```\nx\n```\n",
                 R"([{"type":"code","level":0,"code":"x","language":""}])"},
                {"indented_code_is_code", "    code\n",
                 R"([{"type":"code","level":0,"code":"code","language":""}])"},
                {"code_span_dollars_are_no_formula", "`$a$` \\$b$",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"$a$"},{"type":"text","level":0,"text":" $b$"}]}])"},
                {"table_with_alignments", "| a | **b** | c | d |\n|:--|:-:|--:|---|\n| 1 | 2 | 3 | 4 |\n", R"([{"type":"table","level":0,"alignments":{"0":"left","1":"center","2":"right"},"rows":[[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"bold":true,"children":[{"type":"text","level":0,"text":"b","bold":true}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"c"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"d"}]}],[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"1"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"2"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"3"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"4"}]}]]}])"},
                {"inline_formula", "x $a^2$ y",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"x "},{"type":"text","level":0,"text":"a^2","itemType":"formula"},{"type":"text","level":0,"text":" y"}]}])"},
                {"item_opening_with_a_formula_stays_an_item", "- $x$ y\n",
                 R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"x","itemType":"formula"},{"type":"text","level":0,"text":" y","itemType":"li"}]}])"},
                {"formula_with_underscores", "$a_1 + b_2$ [x]",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a_1 + b_2","itemType":"formula"},{"type":"text","level":0,"text":" [x]"}]}])"},
                {"block_formula", "$$\\frac{1}{2}$$",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"\\frac{1}{2}","itemType":"formula"}]}])"},
                {"lone_and_spaced_dollars_stay_text", "costs $5 and $ 6 $",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"costs $5 and $ 6 $"}]}])"},
                {"html_block", "<div>hi</div>\n",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"<div>hi</div>"}]}])"},
                {"images_that_do_not_import_are_left_out", "a\n\n![](/home/u/.ssh/id_rsa)\n\n<img src=\"x.png\">\n\nb",
                 R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}])"},
                {"a_cell_whose_image_does_not_import_is_left_out", "| a | b |\n|---|---|\n| ![](p.png) | c |\n",
                 R"([{"type":"table","level":0,"alignments":{},"rows":[[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}],[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"c"}]}]]}])"},
            }),
    [](const auto &info) { return std::string(info.param.name); });

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class MarkdownImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(folder + "/pics/a.png", pngBytes(3, 2));
        writeFile(home.path() + "/outside/b.png", pngBytes(4, 4));
        writeFile(home.path() + "/outside/id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----");
        assets.web.insert("https://example.test/w.png", pngBytes(5, 1));
        assets.web.insert("https://example.test/page.html", "<html></html>");
    }
    std::vector<PryxElementPtr> import(const QString &markdown, HtmlOrigin origin)
    {
        return base::test::wait(parseMarkdown(assets, markdown, folder, origin));
    }
    static std::vector<QString> imageSizes(const std::vector<PryxElementPtr> &elements)
    {
        std::vector<QString> out;
        for (const auto &element : elements)
            if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element))
                out.push_back(QStringLiteral("%1x%2").arg(image->width).arg(image->height));
        return out;
    }

    base::test::TempHome home;
    QString folder = home.path() + "/notes";
    FakeImporter assets{home.path() + "/space"};
};

TEST_F(MarkdownImages, RelativeAbsoluteAndWebImagesBecomeAssets)
{
    const auto elements = import("![](pics/a.png)\n\n![](" + home.path()
                                     + "/outside/b.png)\n\n"
                                       "![](https://example.test/w.png)\n",
                                 HtmlOrigin::user());
    EXPECT_EQ(imageSizes(elements), (std::vector<QString>{"3x2", "4x4", "5x1"}));
    for (const auto &element : elements)
        EXPECT_TRUE(std::static_pointer_cast<PryxImageElement>(element)->id.startsWith("asset-"));
    EXPECT_EQ(assets.copiedSources.size(), 3);
}

TEST_F(MarkdownImages, OnlyImagesAreCopied)
{
    // A user's own Markdown may name any local file, but only an image is copied.
    const auto elements = import(
        "a\n\n![](" + home.path() + "/outside/id_rsa)\n\n![](https://example.test/page.html)\n", HtmlOrigin::user());
    EXPECT_TRUE(imageSizes(elements).empty());
    EXPECT_EQ(elements.size(), 1u);
    EXPECT_TRUE(assets.copiedSources.isEmpty());
}

TEST_F(MarkdownImages, ToolMarkdownNamesLocalFilesOnlyInsideItsFolder)
{
    const auto elements = import("![](pics/a.png)\n\n![](../outside/b.png)\n\n![](" + home.path()
                                     + "/outside/b.png)\n\n![](" + home.path() + "/outside/id_rsa)\n",
                                 HtmlOrigin::tool(folder));
    EXPECT_EQ(imageSizes(elements), (std::vector<QString>{"3x2"}));
    ASSERT_EQ(assets.copiedSources.size(), 1);
    EXPECT_TRUE(assets.copiedSources.first().endsWith("/notes/pics/a.png"));
}

TEST_F(MarkdownImages, PastedTextKeepsPathsAsTextAndWebImagesAsLinksEvenInCells)
{
    const auto elements = import("| a | b |\n|---|---|\n| ![](pics/a.png) | ![](https://example.test/w.png) |\n\n![]("
                                     + home.path() + "/outside/b.png)\n",
                                 HtmlOrigin::pastedText());
    EXPECT_TRUE(assets.copiedSources.isEmpty());
    EXPECT_TRUE(assets.downloads.isEmpty());
    ASSERT_EQ(elements.size(), 2u);
    auto table = std::dynamic_pointer_cast<PryxTableElement>(elements[0]);
    ASSERT_TRUE(table);
    const TableRow &row = (*table->rows)[1];
    ASSERT_EQ(row.size(), 2u);
    EXPECT_EQ(row[0]->getText(), "pics/a.png");
    auto web = std::dynamic_pointer_cast<PryxTextElement>(row[1]);
    ASSERT_TRUE(web);
    EXPECT_EQ(web->getElements().front()->url, "https://example.test/w.png");
    EXPECT_EQ(elements[1]->getText(), home.path() + "/outside/b.png");
}

TEST_F(MarkdownImages, ACellWhoseImageFailsLeavesItsRow)
{
    const auto elements = import("| a | b |\n|---|---|\n| ![](pics/a.png) | ![](missing.png) |\n", HtmlOrigin::user());
    ASSERT_EQ(elements.size(), 1u);
    auto table = std::dynamic_pointer_cast<PryxTableElement>(elements[0]);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows->size(), 2u);
    ASSERT_EQ((*table->rows)[1].size(), 1u);
    EXPECT_EQ((*table->rows)[1][0]->type, "image");
}

// Every image left out is named, in the order of the text, cells included;
// pasted text keeps such images as text, so it names none.
TEST_F(MarkdownImages, AnImageLeftOutIsNamedInTheCuts)
{
    const QString markdown = "![](missing.png)\n\n| a |\n|---|\n| ![](https://example.test/none.png) |\n\n"
                             "![](pics/a.png)\n\n![](https://example.test/page.html)\n";
    QStringList cuts;
    const auto elements = base::test::wait(parseMarkdown(assets, markdown, folder, HtmlOrigin::user(), &cuts));
    EXPECT_EQ(imageSizes(elements), (std::vector<QString>{"3x2"}));
    EXPECT_EQ(cuts, (QStringList{"图片 missing.png 未能获取，未导入", "图片 https://example.test/none.png 未能获取，未导入",
                                 "图片 https://example.test/page.html 未能获取，未导入"}));
    cuts.clear();
    base::test::wait(parseMarkdown(assets, markdown, folder, HtmlOrigin::pastedText(), &cuts));
    EXPECT_TRUE(cuts.isEmpty()) << cuts.join(u'|').toStdString();
}

// A tool's code spans keep their backticks, a fence longer than any run of
// them inside; the user's own Markdown reads them as plain text as before.
TEST(MarkdownCodeSpans, AToolsCodeSpanKeepsItsBackticks)
{
    struct Case
    {
        const char *markdown;
        HtmlOrigin origin;
        const char *text;
    };
    const Case cases[] = {
        {"run `npm ci` now", HtmlOrigin::tool(QString()), "run `npm ci` now"},
        {"a ``x`y`` b", HtmlOrigin::tool(QString()), "a ``x`y`` b"},
        {"`` `q` ``", HtmlOrigin::tool(QString()), "`` `q` ``"},
        {"| c |\n|---|\n| `v` |", HtmlOrigin::tool(QString()), "`v`"},
        {"run `npm ci` now", HtmlOrigin::user(), "run npm ci now"},
    };
    base::test::TempHome home;
    FakeImporter assets(home.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markdown);
        const auto elements = base::test::wait(parseMarkdown(assets, QString::fromUtf8(c.markdown), {}, c.origin));
        ASSERT_EQ(elements.size(), 1u);
        PryxElementPtr text = elements[0];
        if (auto table = std::dynamic_pointer_cast<PryxTableElement>(text))
            text = (*table->rows)[1][0];
        EXPECT_EQ(text->getText(), QString::fromUtf8(c.text));
    }
}

TEST(MarkdownBoundsTest, LongLinesAreCutAndNamedByNumber)
{
    base::test::TempHome home;
    FakeImporter assets(home.path());
    const QString longLine(MarkdownBounds::maxLineLength + 5, u'x');
    QStringList cuts;
    const auto elements =
        base::test::wait(parseMarkdown(assets, "a\n\n" + longLine + "\n\nb\n" + longLine, {}, HtmlOrigin::user(), &cuts));
    EXPECT_EQ(cuts, QStringList{"第 3、6 行超过 100000 个字符，超出的部分未导入"});
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_EQ(elements[1]->getText().size(), MarkdownBounds::maxLineLength);

    // Stored maps, as the folder import of notes reads them, keep to the same bound.
    base::Json stored = base::Json::parse(R"([{"type":"text","children":[{"type":"text","text":"short"}]},
        {"type":"code","code":"","language":""}])");
    stored[1]["code"] = QString("ok\n" + longLine).toStdString();
    EXPECT_EQ(MarkdownBounds::cutStoredLines(stored), QList<qint64>{2});
    EXPECT_EQ(QString::fromStdString(stored[1]["code"].get<std::string>()).size(), 3 + MarkdownBounds::maxLineLength);
    EXPECT_EQ(stored[0]["children"][0]["text"], "short");
    EXPECT_EQ(MarkdownBounds::blockCut({2}), "第 2 块有超过 100000 个字符的行，超出的部分未导入");
}

// A long text is parsed a part at a time; the blocks are those of the text
// parsed whole (a link's definition makes it read whole), whatever runs past
// a blank line: loose lists, fences holding blank and unindented lines,
// quotes, tables.
TEST(MarkdownParts, ALongTextGivesTheBlocksOfTheWholeText)
{
    QString section;
    section += QStringLiteral("## 第 %1 节\n\n正文 *强调* 与 `代码`，第二句。\n\n");
    section += QStringLiteral("- 一\n\n- 二\n\n  续写\n\n1. 甲\n2. 乙\n\n");
    section += QStringLiteral("```\n代码第一行\n\n不缩进的一行\n```\n\n");
    section += QStringLiteral("> 引用\n>\n> 第二段\n\n| 列 | 值 |\n|---|---|\n| a | %1 |\n\n");
    section += QStringLiteral("段落\n紧接的一行\n\n---\n\n");
    QString text;
    for (int i = 0; text.size() < 700 * 1024; ++i)
        text += section.arg(i);
    const std::string parts = json(text);
    EXPECT_EQ(parts, json(text + QStringLiteral("\n[不用]: https://example.org\n")));
    EXPECT_NE(parts.find("不缩进的一行"), std::string::npos);
}

} // namespace
} // namespace editor::test
