/*
 * Opens a note by clicking its card, then rebuilds services, router and window over the same
 * files, and checks that the status bar's path names the note both times. The fixture class
 * supplies two readers, one for the path's texts and one for a note's visible card, and the test
 * polls them because the page fills in after navigation returns. The test runs once for each start
 * route.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "app/widgets/status_bar/breadcrumb_trail.h"
#include "app/widgets/status_bar/global_status_bar.h"

#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

class NoteStatusPathTest : public NoteWorkspaceTest
{
protected:
    QStringList trail() const
    {
        DesktopPageWrapper *frame = page() ? DesktopPageWrapper::of(page()) : nullptr;
        // When `of` yields no wrapper, the page's descendants are searched and the last wrapper
        // found is used.
        if (!frame)
            for (auto *f : page() ? page()->findChildren<DesktopPageWrapper *>() : QList<DesktopPageWrapper *>())
                frame = f;
        // Without a page, wrapper or status bar the list is empty, so a poll sees a mismatch and
        // goes on waiting.
        return frame && frame->statusBar() ? frame->statusBar()->breadcrumbs()->trail() : QStringList();
    }
    NoteCard *cardOf(const QString &id) const
    {
        if (!page())
            return nullptr;
        // Hidden cards are skipped, so null means that no card of this note can be clicked yet.
        for (NoteCard *c : page()->sidebarView()->cards())
            if (c->controller().note->uuid.toString() == id && c->isVisible())
                return c;
        return nullptr;
    }
};

// A note opened from its card, without a tab before: the path names it; after a
// restart the open note's card is marked and the path still names it.
class NoteStatusPathRestartTest : public NoteStatusPathTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(NoteStatusPathRestartTest, ThePathNamesTheOpenNoteAlsoAfterARestart)
{
    const QString id = makeNote(QStringLiteral("旅行计划"), doc({para(QStringLiteral("第一天"))})).uuid.toString();
    go(QStringLiteral("/note"));
    ASSERT_TRUE(page());
    // No note is open yet, so the second entry is the general 详情; the title takes its place after
    // the click.
    EXPECT_EQ(trail(), (QStringList{QStringLiteral("笔记"), QStringLiteral("详情")}));
    ASSERT_TRUE(waitUntil([&] { return cardOf(id) != nullptr; }));
    QTest::mouseClick(cardOf(id), Qt::LeftButton, {}, QPoint(40, 20));
    ASSERT_TRUE(pageShowing(id));
    const QStringList named{QStringLiteral("笔记"), QStringLiteral("旅行计划")};
    ASSERT_TRUE(waitUntil([&] { return trail() == named; })) << trail().join(u'/').toStdString();
    savePicture(*window, QStringLiteral("note-path-after-card-click"));
    // Detached content work has to end before the singletons are reset, or it would run on into
    // services that are being replaced.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));

    // The restart: the services start again from the files on disk.
    window.reset();
    // The window went first and took the router's view, its child, with it; the router and then
    // the services follow.
    Routes::resetForTesting();
    resetAppSingletonsForTesting();
    wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
    wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));
    window = std::make_unique<QWidget>();
    // The new window needs the router's view put in and sized by hand, as in SetUp.
    QWidget *view = Routes::webRouter().view();
    view->setParent(window.get());
    window->resize(1100, 720);
    view->setGeometry(0, 0, 1100, 720);
    // The shell starts on the entry or on the route it was left on.
    go(GetParam() ? QString::fromUtf8(GetParam()) + id : QStringLiteral("/note"));
    // Started on the plain entry, the route carries no id, so the note must come from what was
    // stored before the restart.
    ASSERT_TRUE(pageShowing(id));
    ASSERT_TRUE(waitUntil([&] { return trail() == named; })) << trail().join(u'/').toStdString();
    ASSERT_TRUE(waitUntil([&] { return cardOf(id) && cardOf(id)->isSelected(); }));
    if (!GetParam())
        savePicture(*window, QStringLiteral("note-path-after-restart"));
}

// Null stands for the entry route /note; the string is a prefix that the test completes with the
// note's id.
INSTANTIATE_TEST_SUITE_P(StartRoutes, NoteStatusPathRestartTest,
                         ::testing::Values(static_cast<const char *>(nullptr), "/note/detail/"));

} // namespace
} // namespace tavrio::test
