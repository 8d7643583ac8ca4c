/*
 * Drives code blocks through an EditSurface: typing, geometry, range edits, the language choice
 * and the controls in the block's header. codeIn sets up a document holding one code block and
 * lays it out, so tests start from a block with valid geometry. The last test uses a
 * RecordingSurface instead, whose overrides write down what the blocks ask of the document, so
 * that both the requests and their order can be compared as one list.
 */
#include "editor/block/code/code_block.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/text/text_block.h"
#include "editor/tests/blocks/test_host.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

// The block belongs to the surface, so the reference must not be used after the next setElements.
// The cast to a reference throws std::bad_cast if the first block is not a code block.
CodeBlock &codeIn(EditSurface &surface, const QString &code, const QString &language = QStringLiteral("cpp"))
{
    surface.setElements({std::make_shared<PryxCodeElement>(code, language)});
    surface.layoutBlocks();
    return dynamic_cast<CodeBlock &>(*surface.manager.blocks[0]);
}

TEST(CodeBlock, ComposingNormalisesLineBreaksAndMovesTheCaret)
{
    EditSurface surface;
    surface.resize(600, 400);
    CodeBlock &block = codeIn(surface, QStringLiteral("0123"));
    block.inputText(QStringLiteral("x")); // no caret: dropped
    EXPECT_EQ(block.codeElement->code, QStringLiteral("0123"));
    surface.cursor.setCursorPosition(block.getCursorPosition(TextPosition{3}));
    const double oneLine = block.height();
    block.inputText(QStringLiteral("a\r\nb"));
    // The pair \r\n goes in as a single \n, so three characters are inserted at offset 3 and the
    // caret ends at 3 + 3 = 6. Keeping the \r would give 7.
    EXPECT_EQ(block.codeElement->code, QStringLiteral("012a\nb3"));
    EXPECT_EQ(surface.cursor.cursorPosition()->textPosition->offset, 6);
    EXPECT_GT(block.height(), oneLine);
    // The cursor stores its own rectangle, which has to be renewed after the text grew by a line.
    EXPECT_EQ(*surface.cursor.cursorPosition()->rect, block.getCursorRect(TextPosition{6}));
}

TEST(CodeBlock, GeometryAndRanges)
{
    EditSurface surface;
    CodeBlock &block = codeIn(surface, QStringLiteral("abcdefg"));
    block.layout(QSizeF(15, 100));
    // The block is offered 15 but reports 20, so its width does not simply follow a very narrow
    // layout.
    EXPECT_EQ(block.width(), 20);
    EXPECT_NEAR(block.height(), block.textLayout->height() + 40, 0.001);
    block.layout(QSizeF(400, 100));
    block.selected = true;
    const struct
    {
        qint64 from, to;
        bool some;
    } cases[] = {{2, 2, false}, {2, 5, true}, {5, 2, true}};
    // Holds the rectangles of 2-5 for comparison with 5-2, so the backward row has to come after
    // the forward one in the table.
    std::vector<QRectF> forward;
    for (const auto &c : cases) {
        block.selectStart = TextPosition{c.from};
        block.selectEnd = TextPosition{c.to};
        const auto rects = block.selectionRects();
        EXPECT_EQ(!rects.empty(), c.some) << c.from << "-" << c.to;
        if (c.from == 2 && c.to == 5)
            forward = rects;
        if (c.from == 5)
            EXPECT_EQ(rects, forward);
    }
    // Code blocks report a selection through selectionRects; this call stays empty even for a
    // range that covers text.
    EXPECT_TRUE(block.getBoxesForSelection(0, 3).empty());
    const QRectF caret = block.getCursorRect(TextPosition{0});
    EXPECT_DOUBLE_EQ(caret.left(), 9);
    EXPECT_DOUBLE_EQ(caret.top(), 30);
    EXPECT_EQ(block.getPositionForOffset(QPointF(10, 35))->offset, 0);

    // Copying the empty range 0-0 still gives an element, without code but with its language kept.
    auto copy = std::dynamic_pointer_cast<PryxCodeElement>(block.copyElement({0}, {0}));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->code.isEmpty());
    EXPECT_EQ(copy->language, QStringLiteral("cpp"));
    // The end of the range is exclusive: 1-3 takes out b and c and leaves d.
    block.deleteRange({1}, {3});
    EXPECT_EQ(block.codeElement->code, QStringLiteral("adefg"));
}

TEST(CodeBlock, EmptyCodeVisitsNothingAndUnknownLanguagesAreIgnored)
{
    EditSurface surface;
    CodeBlock &block = codeIn(surface, QString());
    int visits = 0;
    block.visitElement({0}, {0}, [&](ZoltBlock &, PryxElement &) { ++visits; });
    EXPECT_EQ(visits, 0);
    // A refused name returns false and must leave the language as it was.
    EXPECT_FALSE(block.chooseLanguage(QStringLiteral("C")));
    EXPECT_EQ(block.codeElement->language, QStringLiteral("cpp"));
    EXPECT_TRUE(block.chooseLanguage(QStringLiteral("js")));
    EXPECT_EQ(block.codeElement->language, QStringLiteral("js"));
}

} // namespace
} // namespace editor

namespace editor {
namespace {

// Records what the blocks hand to the document.
class RecordingSurface final : public EditSurface
{
public:
    QStringList calls;
    void deleteCode() override { calls << QStringLiteral("deleteCode"); }
    void copyElements(const std::vector<PryxElementPtr> &elements) override
    {
        // Only the first element is looked at, and front() needs a list that is not empty. An
        // element that is not code is recorded as a bare "copy:".
        auto *code = dynamic_cast<PryxCodeElement *>(elements.front().get());
        calls << QStringLiteral("copy:") + (code ? code->code : QString());
    }
    void showToast(const QString &text) override { calls << QStringLiteral("toast:") + text; }
    void changeBlockChecked(ZoltBlock &, bool checked) override
    {
        calls << QStringLiteral("checked:") + (checked ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

TEST(BlockControls, ButtonsAndCheckBoxGoThroughTheEditor)
{
    RecordingSurface surface;
    surface.resize(600, 400);
    auto check = test::item(QStringLiteral("check"));
    surface.setElements({std::make_shared<PryxCodeElement>(QStringLiteral("x = 1"), QStringLiteral("python")), check});
    surface.layoutBlocks();
    auto &code = dynamic_cast<CodeBlock &>(*surface.manager.blocks[0]);
    const struct
    {
        QPointF point;
        CodeBlock::Control control;
    } cases[] = {{code.copyButtonRect().center(), CodeBlock::Control::copy},
                 {code.deleteButtonRect().center(), CodeBlock::Control::remove},
                 {QPointF(20, 15), CodeBlock::Control::languagePicker},
                 {QPointF(300, 40), CodeBlock::Control::none}};
    for (const auto &c : cases)
        EXPECT_EQ(code.controlAt(c.point), c.control);
    // Copying makes two entries, the copied code and then the toast, while removing makes one.
    code.activate(CodeBlock::Control::copy);
    code.activate(CodeBlock::Control::remove);
    auto &item = dynamic_cast<TextBlock &>(*surface.manager.blocks[1]);
    ASSERT_TRUE(item.checkBoxRect());
    EXPECT_DOUBLE_EQ(item.checkBoxRect()->width(), 24);
    // Two toggles must report 1 and then 0, which shows that the first one changed the state the
    // second one reads.
    item.toggleChecked();
    item.toggleChecked();
    EXPECT_EQ(surface.calls, (QStringList{QStringLiteral("copy:x = 1"), QStringLiteral("toast:复制成功"),
                                          QStringLiteral("deleteCode"), QStringLiteral("checked:1"),
                                          QStringLiteral("checked:0")}));
}

} // namespace
} // namespace editor
