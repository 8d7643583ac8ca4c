#include "editor/block/code/code_block.h"
#include "editor/block/image/image_block.h"
#include "editor/block/text/text_block.h"
#include "editor/tests/blocks/test_host.h"
#include "editor/utils/text_utils.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

using test::paragraph;

ZoltBlockPtr blockOf(EditSurface &surface, const PryxElementPtr &element)
{
    return createZoltBlock(surface, element);
}

QStringList describe(const std::vector<ZoltBlockPtr> &blocks)
{
    QStringList out;
    for (const auto &block : blocks) {
        if (auto *text = dynamic_cast<TextBlock *>(block.get()))
            out << QStringLiteral("text:") + text->textElement->getText();
        else if (dynamic_cast<CodeBlock *>(block.get()))
            out << QStringLiteral("code");
        else
            out << QStringLiteral("other");
    }
    return out;
}

TEST(TextUtils, PreparesPastedBlocks)
{
    EditSurface surface;
    auto image = std::make_shared<PryxImageElement>();
    auto oneLine = std::make_shared<PryxCodeElement>(QStringLiteral("let a = 1"), QStringLiteral("js"));
    auto twoLines = std::make_shared<PryxCodeElement>(QStringLiteral("a\nb"), QStringLiteral("js"));
    TextElementInit bold;
    bold.bold = true;
    const struct
    {
        const char *name;
        std::vector<PryxElementPtr> elements;
        QStringList expected;
    } cases[] = {
        {"one-line code becomes text", {oneLine}, {QStringLiteral("text:let a = 1")}},
        {"two-line code stays code", {twoLines}, {QStringLiteral("code")}},
        {"empty paragraphs shrink to one", {paragraph({}), paragraph({}), paragraph({})}, {QStringLiteral("text:")}},
        {"an image separates empty paragraphs",
         {paragraph({}), image, paragraph({})},
         {QStringLiteral("text:"), QStringLiteral("other"), QStringLiteral("text:")}},
        {"a line break splits the block",
         {paragraph(QStringLiteral("上\n下"), bold)},
         {QStringLiteral("text:上"), QStringLiteral("text:下")}},
    };
    for (const auto &c : cases) {
        std::vector<ZoltBlockPtr> blocks;
        for (const auto &e : c.elements)
            blocks.push_back(blockOf(surface, e));
        const auto out = TextUtils::preDealInsertBlocks(blocks);
        EXPECT_EQ(describe(out), c.expected) << c.name;
        if (c.expected.size() == 2 && c.expected[0] == QStringLiteral("text:上")) {
            auto *first = dynamic_cast<TextBlock *>(out[0].get());
            EXPECT_TRUE(first->textElement->bold.value_or(false));
            EXPECT_NE(out[0], blocks[0]);
        }
    }
}

TEST(TextUtils, TakesOverTheCaretBlocksIndentListAndQuote)
{
    EditSurface surface;
    const struct
    {
        const char *name;
        std::optional<qint64> caretIndent;
        QString caretItem;
        QString caretType;
        std::optional<qint64> first, second;
        QString item, type;
    } cases[] = {
        {"caret indent 1", 1, {}, QStringLiteral("text"), 1, 2, {}, QStringLiteral("text")},
        {"caret without indent", {}, {}, QStringLiteral("text"), std::nullopt, 1, {}, QStringLiteral("text")},
        {"check item", {}, QStringLiteral("check"), QStringLiteral("text"), std::nullopt, 1, QStringLiteral("check"),
         QStringLiteral("text")},
        {"quote", {}, {}, QStringLiteral("quote"), std::nullopt, 1, {}, QStringLiteral("quote")},
    };
    for (const auto &c : cases) {
        TextElementInit caretInit;
        caretInit.indent = c.caretIndent;
        caretInit.type = c.caretType;
        if (!c.caretItem.isEmpty())
            caretInit.itemType = c.caretItem;
        const auto caret = blockOf(surface, paragraph(QStringLiteral("光标"), caretInit));
        TextElementInit two;
        two.indent = 2;
        TextElementInit three;
        three.indent = 3;
        const std::vector<ZoltBlockPtr> pasted{blockOf(surface, paragraph(QStringLiteral("a"), two)),
                                               blockOf(surface, paragraph(QStringLiteral("b"), three))};
        const auto out = TextUtils::dealInsertBlocks(caret, pasted);
        ASSERT_EQ(out.size(), 2u) << c.name;
        EXPECT_EQ(out[0]->element()->indent, c.first) << c.name;
        EXPECT_EQ(out[1]->element()->indent, c.second) << c.name;
        for (const auto &block : out) {
            auto *text = dynamic_cast<TextBlock *>(block.get());
            EXPECT_EQ(text->textElement->itemType.value_or(QString()), c.item) << c.name;
            EXPECT_EQ(text->textElement->type, c.type) << c.name;
        }
    }
}

} // namespace
} // namespace editor
