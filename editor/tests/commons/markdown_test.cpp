#include "editor/commons/util/markdown/markdown.h"

#include <gtest/gtest.h>

#include <string>

namespace editor::test {
namespace {

std::string json(const QString &markdown)
{
    std::string out = "[";
    for (const PryxElementPtr &element : parseMarkdown(markdown)) {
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
{};

TEST_P(MarkdownImport, GivesTheElements)
{
    EXPECT_EQ(json(QString::fromUtf8(GetParam().markdown)), GetParam().elements) << GetParam().markdown;
}

INSTANTIATE_TEST_SUITE_P(Cases, MarkdownImport, ::testing::ValuesIn(std::vector<MarkdownCase>{
    {"atx_heading_then_paragraph", "# T\n\npara",
     R"([{"type":"text","level":1,"children":[{"type":"text","level":0,"text":"T"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"para"}]}])"},
    {"setext_heading_has_no_level", "T\n===\n",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"T"}]}])"},
    {"quote_merges_heading_and_paragraph", "> ## H\n>\n> body\n",
     R"([{"type":"text","level":2,"children":[{"type":"text","level":0,"text":"H"},{"type":"text","level":0,"text":"body"}]}])"},
    {"inline_bold_italic_code_strike", "a **b** *c* `d` ~~e~~",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a "},{"type":"text","level":0,"text":"b","bold":true},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"c","italic":true},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"d"},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"e","lineThrough":true}]}])"},
    {"link_keeps_url_autolink_does_not", "[x](https://a.cn) <https://b.cn>",
     R"([{"type":"text","level":0,"url":"https://a.cn","children":[{"type":"text","level":0,"url":"https://a.cn","text":"x"},{"type":"text","level":0,"text":" "},{"type":"text","level":0,"text":"https://b.cn"}]}])"},
    {"bullet_and_numbered_lists", "- a\n- b\n\n1. c\n",
     R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"a","itemType":"li"}]},{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"b","itemType":"li"}]},{"type":"text","level":0,"itemType":"oli","children":[{"type":"text","level":0,"text":"c","itemType":"oli"}]}])"},
    {"nested_list_items_stand_alone", "- a\n  - b\n",
     R"([{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"a","itemType":"li"}]},{"type":"text","level":0,"itemType":"li","children":[{"type":"text","level":0,"text":"b","itemType":"li"}]}])"},
    {"task_items", "- [x] done\n- [ ] open\n1. [x] n\n",
     R"([{"type":"text","level":0,"itemType":"check","checked":true,"children":[{"type":"text","level":0,"text":"done","itemType":"check","checked":true}]},{"type":"text","level":0,"itemType":"check","checked":false,"children":[{"type":"text","level":0,"text":"open","itemType":"check","checked":false}]},{"type":"text","level":0,"itemType":"oli","children":[{"type":"text","level":0,"text":"n","itemType":"oli"}]}])"},
    {"thematic_break_between_paragraphs", "a\n\n---\n\nb",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"line","level":0},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}])"},
    {"fenced_code_with_language", "```rust extra\nfn main() {}\n```\n",
     R"([{"type":"code","level":0,"code":"fn main() {}","language":"rust"}])"},
    {"fenced_code_without_language", "```\nx\n```\n",
     R"([{"type":"code","level":0,"code":"x","language":""}])"},
    {"indented_code_is_a_paragraph", "    code\n",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"code"}]}])"},
    {"table_with_alignments", "| a | **b** | c | d |\n|:--|:-:|--:|---|\n| 1 | 2 | 3 | 4 |\n",
     R"([{"type":"table","level":0,"alignments":{"0":"left","1":"center","2":"right"},"rows":[[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"bold":true,"children":[{"type":"text","level":0,"text":"b","bold":true}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"c"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"d"}]}],[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"1"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"2"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"3"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"4"}]}]]}])"},
    {"inline_formula", "x $a^2$ y",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"x "},{"type":"text","level":0,"text":"a^2","itemType":"formula"},{"type":"text","level":0,"text":" y"}]}])"},
    {"block_formula", "$$\\frac{1}{2}$$",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"\\frac{1}{2}","itemType":"formula"}]}])"},
    {"lone_and_spaced_dollars_stay_text", "costs $5 and $ 6 $",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"costs $5 and $ 6 $"}]}])"},
    {"html_block", "<div>hi</div>\n",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"<div>hi</div>"}]}])"},
    {"images_are_left_out", "a\n\n![](/home/u/.ssh/id_rsa)\n\n<img src=\"x.png\">\n\nb",
     R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}])"},
    {"image_cell_left_out", "| a | b |\n|---|---|\n| ![](p.png) | c |\n",
     R"([{"type":"table","level":0,"alignments":{},"rows":[[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"a"}]},{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"b"}]}],[{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"c"}]}]]}])"},
}), [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace editor::test
