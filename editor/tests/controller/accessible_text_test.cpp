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
