#include "editor/tests/controller/controller_fixture.h"
#include "editor/widget/edit_surface_accessible.h"

#include <QAccessible>
#include <vector>

namespace editor::test {
namespace {

struct AccessibleSurface : ControllerFixture
{
    AccessibleSurface() : ControllerFixture(docOf({para(QStringLiteral("第一段")), para(QStringLiteral("second"))}))
    {
        surface.setAccessibleName(QStringLiteral("笔记内容"));
        access = QAccessible::queryAccessibleInterface(&surface);
    }
    QString blockText(int i) const { return controller.blockManager().blocks[size_t(i)]->element()->getText(); }
    QAccessibleInterface *access = nullptr;
};

TEST(AccessibleTextTest, TheSurfaceReadsItsBlocksAsLinesWithCaretAndSelection)
{
    AccessibleSurface f;
    ASSERT_TRUE(f.access);
    EXPECT_EQ(f.access->role(), QAccessible::EditableText);
    EXPECT_EQ(f.access->text(QAccessible::Name), QStringLiteral("笔记内容"));
    EXPECT_TRUE(f.access->state().multiLine);
    EXPECT_TRUE(f.access->state().editable);
    QAccessibleTextInterface *text = f.access->textInterface();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(0, 10), QStringLiteral("第一段\nsecond"));
    EXPECT_EQ(f.access->text(QAccessible::Value), QStringLiteral("第一段\nsecond"));
    EXPECT_EQ(text->text(2, 6), QStringLiteral("段\nse"));

    f.caret(1, 2);
    EXPECT_EQ(text->cursorPosition(), 6);
    text->setCursorPosition(1);
    EXPECT_EQ(f.caretBlock(), 0);
    EXPECT_EQ(f.caretOffset(), 1);

    EXPECT_EQ(text->selectionCount(), 0);
    f.select(0, 1, 1, 3);
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 7);
    text->setSelection(0, 4, 9);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 9);
    text->removeSelection(0);
    EXPECT_EQ(text->selectionCount(), 0);
    // A line read by word, as a screen reader steps through it.
    int wordStart = -1;
    int wordEnd = -1;
    EXPECT_EQ(text->textAtOffset(5, QAccessible::LineBoundary, &wordStart, &wordEnd), QStringLiteral("second"));
}

TEST(AccessibleTextTest, EditsThroughTheEditableInterfaceReachTheDocument)
{
    AccessibleSurface f;
    QAccessibleEditableTextInterface *edit = f.access->editableTextInterface();
    ASSERT_TRUE(edit);
    const int changes = f.contentChanges;
    edit->insertText(3, QStringLiteral("!"));
    EXPECT_EQ(f.blockText(0), QStringLiteral("第一段!"));
    EXPECT_GT(f.contentChanges, changes);
    edit->deleteText(0, 1);
    EXPECT_EQ(f.blockText(0), QStringLiteral("一段!"));
    edit->replaceText(4, 10, QStringLiteral("two"));
    EXPECT_EQ(f.blockText(1), QStringLiteral("two"));
    EXPECT_TRUE(f.json().contains(QStringLiteral("一段!"))) << f.json().toStdString();

    // A read-only editor offers no editing.
    f.controller.setEditable(false);
    EXPECT_FALSE(f.access->editableTextInterface());
    EXPECT_TRUE(f.access->state().readOnly);
}

TEST(AccessibleTextTest, TypedTextCaretAndSelectionChangesAreWhatIsAnnounced)
{
    using Kind = AccessibleChange::Kind;
    AccessibleSurface f;
    AccessibleEcho echo;
    EditSurfaceAccessible::changesSince(f.surface, echo);
    f.caret(0, 3);
    f.type(QStringLiteral("!"));
    EXPECT_EQ(
        EditSurfaceAccessible::changesSince(f.surface, echo),
        (std::vector<AccessibleChange>{{Kind::inserted, 3, {}, QStringLiteral("!"), 0}, {Kind::caret, 4, {}, {}, 0}}));
    f.select(0, 0, 0, 2);
    f.controller.deleteInput(true);
    EXPECT_EQ(EditSurfaceAccessible::changesSince(f.surface, echo),
              (std::vector<AccessibleChange>{{Kind::removed, 0, QStringLiteral("第一"), {}, 0},
                                             {Kind::caret, 0, {}, {}, 0}}));
    f.select(1, 0, 1, 3);
    const auto selected = EditSurfaceAccessible::changesSince(f.surface, echo);
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.front(), (AccessibleChange{Kind::selection, 3, {}, {}, 6}));
    // Nothing changed, nothing told.
    EXPECT_TRUE(EditSurfaceAccessible::changesSince(f.surface, echo).empty());
}

} // namespace
} // namespace editor::test

namespace editor::test {
namespace {

struct UnitCase
{
    QAccessible::TextBoundaryType type;
    int offset;
    // At, before and after the offset: the text and where it starts (-1: none).
    const char16_t *at;
    int atStart;
    const char16_t *before;
    int beforeStart;
    const char16_t *after;
    int afterStart;
};

// The units around an offset as a screen reader steps through them, across paragraphs
// and their own line breaks, Chinese words and the text's end (where the toolkit's own
// way of finding them never returns).
TEST(AccessibleTextTest, TextUnitsAroundAnOffsetReadAsAReaderStepsThroughThem)
{
    ControllerFixture f(
        docOf({para(QStringLiteral("ab cd. Ef")), para(QStringLiteral("gh\\n")), para(QStringLiteral("第一段"))}));
    f.caret(1, 1);
    QAccessibleTextInterface *read = QAccessible::queryAccessibleInterface(&f.surface)->textInterface();
    ASSERT_TRUE(read);
    ASSERT_EQ(read->text(0, read->characterCount()), QStringLiteral("ab cd. Ef\ngh\n\n第一段"));
    using Q = QAccessible;
    const UnitCase cases[] = {
        {Q::CharBoundary, 0, u"a", 0, u"", -1, u"b", 1},
        {Q::CharBoundary, 17, u"", -1, u"段", 16, u"", -1},
        {Q::WordBoundary, 1, u"ab", 0, u"", -1, u" ", 2},
        {Q::WordBoundary, 5, u". ", 5, u"cd", 3, u"Ef", 7},
        {Q::WordBoundary, 12, u"\n\n", 12, u"gh", 10, u"第", 14},
        {Q::WordBoundary, 14, u"第", 14, u"\n\n", 12, u"一", 15},
        {Q::WordBoundary, 17, u"段", 16, u"一", 15, u"", -1},
        {Q::SentenceBoundary, 3, u"ab cd. ", 0, u"", -1, u"Ef\n", 7},
        {Q::SentenceBoundary, 17, u"第一段", 14, u"\n", 13, u"", -1},
        {Q::LineBoundary, 9, u"ab cd. Ef\n", 0, u"", -1, u"gh\n", 10},
        {Q::LineBoundary, 13, u"\n", 13, u"gh\n", 10, u"第一段", 14},
        {Q::ParagraphBoundary, 17, u"第一段", 14, u"\n", 13, u"", -1},
        {Q::NoBoundary, 4, u"ab cd. Ef\ngh\n\n第一段", 0, u"", -1, u"", -1},
        {Q::LineBoundary, -2, u"gh\n", 10, u"ab cd. Ef\n", 0, u"\n", 13},
        {Q::WordBoundary, 18, u"", -1, u"", -1, u"", -1},
    };
    for (const UnitCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " at " << c.offset);
        const auto expect = [&](const QString &got, int start, int end, const char16_t *text, int from) {
            const QString want = QString::fromUtf16(text);
            EXPECT_EQ(got, want);
            EXPECT_EQ(start, from);
            EXPECT_EQ(end, from < 0 ? -1 : from + int(want.size()));
        };
        int start = 0;
        int end = 0;
        expect(read->textAtOffset(c.offset, c.type, &start, &end), start, end, c.at, c.atStart);
        expect(read->textBeforeOffset(c.offset, c.type, &start, &end), start, end, c.before, c.beforeStart);
        expect(read->textAfterOffset(c.offset, c.type, &start, &end), start, end, c.after, c.afterStart);
    }
}

} // namespace
} // namespace editor::test
