#include "editor/tests/model/model_fixture.h"

#include "editor/crdt/ys_text_edit.h"
#include "editor/crdt/ys_text.h"

#include "crdt/utils/origin.h"

namespace editor {
namespace {

using test::ModelFixture;
using test::normalised;

enum class Op { enter, backspace, del };

struct EditRow
{
    const char *name;
    const char *before;
    qint64 block;
    qint64 offset;
    Op op;
    const char *after;
    qint64 caretBlock;
    qint64 caretOffset;
};

// Blocks written compactly: T text, H2 heading, Q quote, I image.
#define T(s) R"({"type":"text","level":0,"text":")" s R"("})"
#define H(n, s) R"({"type":"text","level":)" #n R"(,"text":")" s R"("})"
#define Q(s) R"({"type":"quote","level":0,"text":")" s R"("})"
#define LI(extra, s) R"({"type":"text","level":0,)" extra R"("text":")" s R"("})"
#define IMG R"({"type":"image","level":0,"id":"a","width":4,"height":4})"
#define DOC(...) "[" __VA_ARGS__ "]"

const EditRow editRows[] = {
    {"enter splits a heading", DOC(H(2, "abcd")), 0, 2, Op::enter, DOC(H(2, "ab") "," H(2, "cd")), 1, 0},
    {"enter at end of checked item", DOC(LI(R"("itemType":"check","checked":true,"indent":1,)", "ab")), 0, 2, Op::enter,
     DOC(LI(R"("itemType":"check","checked":true,"indent":1,)", "ab") "," LI(R"("itemType":"check","indent":1,)", "")),
     1, 0},
    {"enter mid checked item", DOC(LI(R"("itemType":"check","checked":true,)", "ab")), 0, 1, Op::enter,
     DOC(LI(R"("itemType":"check","checked":true,)", "a") "," LI(R"("itemType":"check","checked":true,)", "b")), 1, 0},
    {"enter in empty bullet", DOC(LI(R"("itemType":"li",)", "")), 0, 0, Op::enter, DOC(T("")), 0, 0},
    {"enter in empty quote before quote", DOC(Q("") "," Q("x")), 0, 0, Op::enter, DOC(Q("") "," Q("") "," Q("x")), 1, 0},
    {"enter in last empty quote", DOC(Q("")), 0, 0, Op::enter, DOC(T("")), 0, 0},
    {"enter at start of quote", DOC(Q("ab")), 0, 0, Op::enter, DOC(Q("") "," Q("ab")), 1, 0},
    {"enter before image", DOC(IMG), 0, 0, Op::enter, DOC(T("") "," IMG), 1, 0},
    {"enter after image", DOC(IMG), 0, 1, Op::enter, DOC(IMG "," T("")), 1, 0},
    {"enter mid CJK", DOC(T("中文字")), 0, 1, Op::enter, DOC(T("中") "," T("文字")), 1, 0},
    {"backspace joins into heading", DOC(H(1, "ab") "," T("cd")), 1, 0, Op::backspace, DOC(H(1, "abcd")), 0, 2},
    {"backspace drops empty block above", DOC(T("") "," LI(R"("itemType":"li",)", "cd")), 1, 0, Op::backspace,
     DOC(LI(R"("itemType":"li",)", "cd")), 0, 0},
    {"backspace after image moves only", DOC(IMG "," T("cd")), 1, 0, Op::backspace, DOC(IMG "," T("cd")), 0, 1},
    {"backspace clears list style first", DOC(T("a") "," LI(R"("itemType":"li","indent":1,)", "")), 1, 0,
     Op::backspace, DOC(T("a") "," LI(R"("indent":1,)", "")), 1, 0},
    {"backspace deletes plain empty block", DOC(T("a") "," T("")), 1, 0, Op::backspace, DOC(T("a")), 0, 1},
    {"backspace in empty first block", DOC(T("")), 0, 0, Op::backspace, DOC(T("")), 0, 0},
    {"backspace empty quote after quote", DOC(Q("ab") "," Q("")), 1, 0, Op::backspace, DOC(Q("ab")), 0, 2},
    {"backspace empty quote after text", DOC(T("ab") "," Q("")), 1, 0, Op::backspace, DOC(T("ab") "," T("")), 1, 0},
    {"backspace removes whole emoji", DOC(T("a😀b")), 0, 3, Op::backspace, DOC(T("ab")), 0, 1},
    {"backspace removes one CJK character", DOC(T("中文")), 0, 2, Op::backspace, DOC(T("中")), 0, 1},
    {"backspace on image", DOC(IMG), 0, 1, Op::backspace, DOC(T("")), 0, 0},
    {"delete removes whole emoji", DOC(T("a😀b")), 0, 1, Op::del, DOC(T("ab")), 0, 1},
    {"delete at end of last block", DOC(T("ab")), 0, 2, Op::del, DOC(T("ab")), 0, 2},
    {"delete before image keeps text", DOC(T("ab") "," IMG), 0, 2, Op::del, DOC(T("ab") "," IMG), 0, 2},
    {"delete empty block before image", DOC(T("a") "," T("") "," IMG), 1, 0, Op::del, DOC(T("a") "," IMG), 1, 0},
    {"delete joins next block", DOC(T("ab") "," H(1, "cd")), 0, 2, Op::del, DOC(T("abcd")), 0, 2},
    {"delete on rule", DOC(R"({"type":"line","level":0})"), 0, 0, Op::del, DOC(T("")), 0, 0},
};

TEST(YsTextEdit, EnterBackspaceAndDelete)
{
    for (const auto &row : editRows) {
        SCOPED_TRACE(row.name);
        ModelFixture f(QString::fromUtf8(row.before));
        f.tree.cursor = YsCursor::create(f.tree, row.block, row.offset);
        switch (row.op) {
        case Op::enter: YsTextEdit::enter(f.tree); break;
        case Op::backspace: YsTextEdit::deleteCursor(f.tree, true); break;
        case Op::del: YsTextEdit::deleteCursor(f.tree, false); break;
        }
        f.tree.record();
        EXPECT_EQ(f.json().toStdString(), normalised(QString::fromUtf8(row.after)).toStdString());
        ASSERT_TRUE(f.tree.cursor);
        EXPECT_EQ(f.tree.cursor->getBlockIndex(), row.caretBlock);
        EXPECT_EQ(f.tree.cursor->getTextOffset(), row.caretOffset);
        EXPECT_EQ(f.tree.blocks.size(), f.surface.manager.blocks.size());
    }
}

TEST(YsTextEdit, TypingContinuesTheRunBeforeTheCaret)
{
    const QString bold = QStringLiteral(
        R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"ab","bold":true},)"
        R"({"type":"text","level":0,"text":"c"}]}])");
    ModelFixture f(bold);
    f.tree.cursor = YsCursor::createTextCursor(f.tree, 0, 2);
    YsTextEdit::onInputText(f.tree, QStringLiteral("x"));
    EXPECT_EQ(f.json(), normalised(QStringLiteral(
                            R"([{"type":"text","level":0,"children":[{"type":"text","level":0,"text":"abx","bold":true},)"
                            R"({"type":"text","level":0,"text":"c"}]}])")));
    EXPECT_EQ(f.tree.cursor->getTextOffset(), 3);
    EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 3);
}

// No key is lost on a picture or a rule: the text starts a paragraph on the
// caret's side of it, and one undo takes it away again.
TEST(YsTextEdit, TypingOnImageOrRuleStartsAParagraphBesideIt)
{
#define RULE R"({"type":"line","level":0})"
    struct Row
    {
        const char *name;
        const char *block;
        qint64 offset;
        const char *after;
        qint64 caretBlock;
    };
    const Row rows[] = {
        {"after an image", IMG, 1, DOC(T("a") "," IMG "," T("xy") "," T("b")), 2},
        {"before an image", IMG, 0, DOC(T("a") "," T("xy") "," IMG "," T("b")), 1},
        {"after a rule", RULE, 1, DOC(T("a") "," RULE "," T("xy") "," T("b")), 2},
    };
#undef RULE
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString doc = QStringLiteral("[" T("a") ",") + QString::fromUtf8(row.block) + QStringLiteral("," T("b") "]");
        ModelFixture f(doc);
        f.tree.cursor = YsCursor::create(f.tree, 1, row.offset);
        YsTextEdit::onInputText(f.tree, QStringLiteral("x"));
        f.clock.advanceMs(50);
        YsTextEdit::onInputText(f.tree, QStringLiteral("y"));
        f.tree.record();
        EXPECT_EQ(f.json(), normalised(QString::fromUtf8(row.after)));
        EXPECT_EQ(f.tree.cursor->getBlockIndex(), row.caretBlock);
        EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 2);
        f.tree.undo();
        EXPECT_EQ(f.json(), normalised(doc));
    }
}

TEST(YsTextEdit, EachRecordedEditIsOneUndoStepWithCarets)
{
    ModelFixture f(QStringLiteral(DOC(T("hello world"))));
    f.tree.cursor = YsCursor::createTextCursor(f.tree, 0, 5);
    for (const char *c : {"x", "y", "z"}) {
        f.clock.advanceMs(50);
        YsTextEdit::onInputText(f.tree, QString::fromLatin1(c));
        f.tree.record();
    }
    EXPECT_EQ(f.json(), normalised(QStringLiteral(DOC(T("helloxyz world")))));
    for (qint64 expected : {7, 6, 5}) {
        f.tree.undo();
        EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, expected);
    }
    EXPECT_FALSE(f.tree.canUndo());
    EXPECT_EQ(f.json(), normalised(QStringLiteral(DOC(T("hello world")))));
    f.tree.redo();
    EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 6);

    // An Enter is one step too; undoing it restores the single block.
    ModelFixture g(QStringLiteral(DOC(T("abcd"))));
    g.tree.cursor = YsCursor::createTextCursor(g.tree, 0, 2);
    YsTextEdit::enter(g.tree);
    g.tree.record();
    ASSERT_EQ(g.tree.blocks.size(), 2u);
    g.tree.undo();
    EXPECT_FALSE(g.tree.canUndo());
    EXPECT_EQ(g.json(), normalised(QStringLiteral(DOC(T("abcd")))));
    EXPECT_EQ(g.tree.blocks.size(), 1u);
}

TEST(YsTextEdit, EnterWithSelectionDeletesThenSplits)
{
    ModelFixture f(QStringLiteral(DOC(T("abcdef"))));
    f.tree.selection = YsSelection{YsCursor::createTextCursor(f.tree, 0, 1), YsCursor::createTextCursor(f.tree, 0, 3)};
    f.tree.cursor = YsCursor::createTextCursor(f.tree, 0, 3);
    YsTextEdit::enter(f.tree);
    EXPECT_EQ(f.json(), normalised(QStringLiteral(DOC(T("a") "," T("def")))));
    EXPECT_FALSE(f.tree.selection);
    EXPECT_EQ(f.tree.cursor->getBlockIndex(), 1);
}

#define CODE(s) R"({"type":"code","level":0,"code":")" s R"(","language":""})"

struct RangeRow
{
    const char *name;
    const char *before;
    qint64 startBlock, startOffset, endBlock, endOffset;
    const char *after;
    qint64 caretBlock, caretOffset;
};

const RangeRow rangeRows[] = {
    {"heading middle to paragraph middle", DOC(H(1, "abcd") "," T("efgh")), 0, 2, 1, 2, DOC(T("abgh")), 0, 2},
    {"start of one block to end of a later one", DOC(T("ab") "," T("cd") "," T("ef")), 0, 0, 2, 2, DOC(T("")), 0, 0},
    {"paragraph middle to code middle", DOC(T("abc") "," T("x") "," CODE("defg")), 0, 1, 2, 2,
     DOC(T("a") "," CODE("fg")), 0, 1},
    {"to the end of the last block", DOC(T("ab") "," T("cd")), 0, 1, 1, 2, DOC(T("a")), 0, 1},
    {"from the start over an image", DOC(T("ab") "," IMG "," T("cd")), 0, 0, 1, 1, DOC(T("") "," T("cd")), 0, 0},
    {"from behind an image", DOC(IMG "," T("cd")), 0, 1, 1, 1, DOC(IMG "," T("d")), 0, 1},
    {"inside one paragraph", DOC(T("中文😀字")), 0, 1, 0, 4, DOC(T("中字")), 0, 1},
    {"an image selected alone", DOC(IMG), 0, 0, 0, 1, DOC(T("")), 0, 0},
};

TEST(YsTextEdit, DeleteSelection)
{
    for (const auto &row : rangeRows) {
        SCOPED_TRACE(row.name);
        ModelFixture f(QString::fromUtf8(row.before));
        auto &tree = f.tree;
        tree.selection = YsSelection{YsCursor::create(tree, row.startBlock, row.startOffset),
                                     YsCursor::create(tree, row.endBlock, row.endOffset)};
        tree.cursor = tree.selection->end;
        tree.applySelectionToEditor();
        ASSERT_TRUE(f.selection.hasSelect());
        YsTextEdit::deleteSelectRange(tree);
        EXPECT_FALSE(f.selection.hasSelect());
        EXPECT_EQ(f.surface.cursor.cursorPosition()->blockIndex, row.caretBlock);
        tree.record();
        EXPECT_EQ(f.json().toStdString(), normalised(QString::fromUtf8(row.after)).toStdString());
        EXPECT_FALSE(tree.selection);
        ASSERT_TRUE(tree.cursor);
        EXPECT_EQ(tree.cursor->getBlockIndex(), row.caretBlock);
        EXPECT_EQ(tree.cursor->getTextOffset(), row.caretOffset);
        // Undo gives the whole selection back in one step.
        tree.undo();
        EXPECT_EQ(f.json().toStdString(), normalised(QString::fromUtf8(row.before)).toStdString());
        EXPECT_FALSE(tree.canUndo());
    }
}

TEST(YsTextEdit, TypingOverASelectionIsOneUndoStep)
{
    ModelFixture f(QStringLiteral(DOC(T("ab") "," T("cd"))));
    auto &tree = f.tree;
    tree.selection = YsSelection{YsCursor::createTextCursor(tree, 0, 1), YsCursor::createTextCursor(tree, 1, 1)};
    YsTextEdit::inputText(tree, QStringLiteral("新"));
    tree.record();
    EXPECT_EQ(f.json().toStdString(), normalised(QString::fromUtf8(DOC(T("a新d")))).toStdString());
    EXPECT_EQ(tree.cursor->getTextOffset(), 2);
    tree.undo();
    EXPECT_FALSE(tree.canUndo());
    EXPECT_EQ(f.json().toStdString(), normalised(QStringLiteral(DOC(T("ab") "," T("cd")))).toStdString());
}

} // namespace
} // namespace editor

namespace editor {
namespace {

// A change that reaches the document from elsewhere (with its own origin)
// between two keystrokes: the caret follows it, and undo leaves it alone.
TEST(YsTextEdit, ForeignChangeBetweenKeystrokes)
{
    test::ModelFixture f(QStringLiteral(R"([{"type":"text","level":0,"text":"hello"}])"));
    auto &tree = f.tree;
    tree.cursor = YsCursor::createTextCursor(tree, 0, 5);
    YsTextEdit::inputText(tree, QStringLiteral("!"));
    tree.record();

    f.doc->transact(
        [&](crdt::Transaction &) {
            f.text(0).insert(0, QStringLiteral("早"));
            tree.insertYsBlocks(0, {YsText::createEmptyTextYMap()});
        },
        crdt::Origin::text(QStringLiteral("peer")));
    EXPECT_EQ(tree.cursor->getBlockIndex(), 1);
    EXPECT_EQ(tree.cursor->getTextOffset(), 7);

    f.clock.advanceMs(1000);
    YsTextEdit::inputText(tree, QStringLiteral("?"));
    tree.record();
    EXPECT_EQ(f.text(1).toString(), QStringLiteral("早hello!?"));

    tree.undo();
    tree.undo();
    EXPECT_FALSE(tree.canUndo());
    EXPECT_EQ(f.text(1).toString(), QStringLiteral("早hello"));
    EXPECT_EQ(tree.blocks.size(), 2u);
}

} // namespace
} // namespace editor
