#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/support/big_note_home.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "base/testing/wait.h"
#include "editor/crdt/ys_edit_controller.h"
#include "editor/widget/edit_surface.h"

#include <QApplication>
#include <QTest>

#include <memory>

namespace tavrio::test {
namespace {

using base::test::wait;

// A long note open in its page, typed into and saved with Ctrl+S as a
// person saves it, the whole way to a folder storage.
class BigNoteSaveTest : public BigNoteHome
{
protected:
    // About 4 MiB of note: the editor holds its blocks many times over, the
    // save's own copies show the same share of it at any size.
    static constexpr int kLines = 16000;
    // What the save may hold beside the open editor's own document: the text
    // read out of the editor, the page's working copy and its cache, the
    // announcement to the other pages and the save's own copies. It held 27.
    static constexpr double kCopies = 14;

    void SetUp() override
    {
        BigNoteHome::SetUp();
        useTheme(false);
    }
    void TearDown() override
    {
        _page.reset();
        BigNoteHome::TearDown();
    }
    editor::EditSurface *surface() const { return _page->view()->surface(); }

    std::unique_ptr<NoteContentHost> _page;
};

TEST_F(BigNoteSaveTest, CtrlSOfOneTypedEditHoldsAFewCopiesOfTheNote)
{
    const QString id = storeBigNote(kLines).uuid.toString();
    ASSERT_FALSE(id.isEmpty());
    _page = std::make_unique<NoteContentHost>(id);
    _page->resize(1000, 700);
    _page->show();
    ASSERT_TRUE(waitUntil([&] { return _page->controller() && _page->controller()->editController(); }, 60000));
    ASSERT_TRUE(waitUntil([&] { return _page->view() && _page->view()->surface() && surface()->isVisible(); }, 60000));
    _page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(_page.get(), 5000));
    surface()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return surface()->hasFocus(); }, 3000));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), 'x');
    const auto cost = measure([&] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(waitUntil(
            [&] {
            const auto stored = wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
            return stored && stored->textContent && stored->textContent->startsWith(u'x');
            },
            60000));
    });
    print("Ctrl+S", cost);
    savePicture(*_page, QStringLiteral("big_note_saved"));
    if (!cost.known)
        GTEST_SKIP() << "this system does not say what a process holds";
    EXPECT_LT(copies(cost), kCopies);
    EXPECT_EQ(versionCount(id), 2);
}

} // namespace
} // namespace tavrio::test
