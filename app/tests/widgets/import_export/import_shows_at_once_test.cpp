/*
 * Checks that a note list and a link set list which are already open take in imported data by
 * themselves, without being reopened. A tagged note and a link set that points to it are created
 * in one space and exported to a zip; the test then switches to an empty space, opens the page and
 * imports the zip. After that it changes tags or links through the services and waits for the open
 * page to follow. The import and the changes do not touch the page directly, so what it shows must
 * come from its own updates.
 */
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/service/archive/archive_test_support.h"
#include "app/tests/support/timed_wait.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/tag_filter_panel.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_card.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_controller.h"
#include "app/view/desktop/search/link_set_list/zolt_link_set_view.h"
#include "base/testing/wait.h"
#include "ui_kit/popup/drop_menu.h"

#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace tavrio::test {
namespace {

using base::test::wait;

// Made on the first call and kept in a static, so the pictures of both tests land in one folder
// whose path is printed once.
QString pngFolder()
{
    static const QString path = [] {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tavrio-import-pages-XXXXXX"));
        // Keeps the folder when dir is destroyed at the end of the lambda; the pictures are
        // written later and are meant to stay after the run.
        dir.setAutoRemove(false);
        std::printf("[ pictures ] PNGs in %s\n", qPrintable(dir.path()));
        std::fflush(stdout);
        return dir.path();
    }();
    return path;
}

// Lets the layout settle before the grab. A failed save is reported under the picture's name
// without ending the test.
void savePng(QWidget &widget, const QString &name)
{
    // Handling a layout request can post a new one for another level of the widget tree, so
    // several passes are made.
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(pngFolder() + u'/' + name + QStringLiteral(".png"))) << name.toStdString();
}

// Pages opened before an import, in one window, as a person has them open.
class ImportShowsAtOnceTest : public ArchiveTest
{
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        window.resize(1100, 720);
        // A layout built with a widget as its parent is installed on that widget and owned by it.
        // The tests reach it through window.layout().
        new QHBoxLayout(&window);
    }
    void TearDown() override
    {
        window.hide();
        // The window is a member and would delete its children after TearDown. Deleting them here
        // ends the pages before the base fixture takes down the space they work on.
        for (auto *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            delete child;
        ArchiveTest::TearDown();
    }
    // The source space: a note tagged "exp", and a link set holding a link to it.
    QString exportTaggedSpace()
    {
        // Note and set are created before the link, because the link stores the uuids that both
        // get when they are created.
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("导入的笔记");
        note.tags = QStringLiteral("exp");
        note.noteContent = QStringLiteral("[]");
        note.previewContent = QStringLiteral("带标签 exp");
        const auto stored = wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("读书清单");
        const auto made = wait(ZoltLinkServiceImpl::getInstance(spaceId).createLinkSet(set));
        cloud_client::ZoltLink link;
        link.linkSetId = made->uuid.toString();
        link.targetUuid = stored->uuid.toString();
        link.type = QStringLiteral("note");
        link.title = note.title;
        wait(ZoltLinkServiceImpl::getInstance(spaceId).createLink(link));
        // Kept for the link set test, which looks the set up by the same uuid after the import;
        // the import has to preserve it.
        setId = made->uuid.toString();
        settle();
        const QString zip = home.file(QStringLiteral("space.zip"));
        // EXPECT and not ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_TRUE(exportTo(zip).isSuccess);
        return zip;
    }
    // Opens 标签筛选 as a click does and gives the tags it offers.
    QStringList offeredTags(NoteSidebarView &view, const QString &picture = {})
    {
        // The panel may appear some time after the click, so its visible instance is polled for.
        // The tags are read before the panel is closed again.
        QTest::mouseClick(view.tagButton(), Qt::LeftButton);
        TagFilterPanel *panel = nullptr;
        waitUntil([&] {
            for (auto *p : window.findChildren<TagFilterPanel *>())
                if (p->isVisible())
                    panel = p;
            return panel != nullptr;
        });
        // Gives a value that no caller expects, so the comparison there fails with a readable text
        // instead of a null pointer being used.
        if (!panel)
            return {QStringLiteral("<no panel>")};
        const QStringList shown = panel->shownTags();
        if (!picture.isEmpty())
            savePng(window, picture);
        panel->cancel();
        // Waits until no panel is visible. Otherwise the next call could take the old panel for
        // the new one and read outdated tags.
        EXPECT_TRUE(waitUntil([&] {
            const auto panels = window.findChildren<TagFilterPanel *>();
            return std::none_of(panels.begin(), panels.end(), [](TagFilterPanel *p) { return p->isVisible(); });
        }));
        return shown;
    }

    QWidget window;
    QString setId;
};

TEST_F(ImportShowsAtOnceTest, TheNoteListAndItsTagFilterShowAnImportAndFollowTagChanges)
{
    const QString zip = exportTaggedSpace();
    const QString fresh = QStringLiteral("fresh");
    // The zip is written while the source space is current; only then is the empty space opened.
    // Notes seen from here on can come from the import alone.
    switchToEmptySpace(fresh);
    NoteSidebarController controller(fresh);
    auto *view = new NoteSidebarView(&controller);
    view->setFixedWidth(320);
    window.layout()->addWidget(view);
    window.show();
    wait(controller.refresh());
    // The empty text is the starting point: it proves that the later card was not there before the
    // import.
    ASSERT_TRUE(waitUntil([&] { return view->emptyLabel()->isVisible(); }));
    EXPECT_EQ(view->emptyLabel()->text(), NoteSidebarController::kEmpty);

    ASSERT_TRUE(importFrom(zip).isSuccess);
    // No restart, no page switch: the open list takes the imported note.
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 1; }));
    EXPECT_FALSE(view->emptyLabel()->isVisible());
    // The tags follow once the import has relinked them.
    ASSERT_TRUE(waitUntil([&] { return controller.tagList() == QStringList{QStringLiteral("exp")}; }));
    // The controller's list was checked above; this goes through the button and the panel, so the
    // offered tags are checked as the user sees them.
    EXPECT_EQ(offeredTags(*view, QStringLiteral("note_list_after_import")), QStringList{QStringLiteral("exp")});
    // The card was already there without a filter. With the filter on exp it must remain, which
    // needs the tag relation and not just the note to have been imported.
    wait(controller.setTagFilters({QStringLiteral("exp")}));
    EXPECT_TRUE(waitUntil([&] { return view->cards().size() == 1; }));
    // The filter is taken off before exp is renamed, so the following steps look at the offered
    // tags alone.
    wait(controller.setTagFilters({}));

    // A renamed tag is offered under its new name, a deleted one no more.
    wait(TagServiceImpl::getInstance(fresh).renameTag(QStringLiteral("exp"), QStringLiteral("改名")));
    // The whole list is compared, so the old name must be gone as well as the new one present.
    ASSERT_TRUE(waitUntil([&] { return controller.tagList() == QStringList{QStringLiteral("改名")}; }));
    EXPECT_EQ(offeredTags(*view), QStringList{QStringLiteral("改名")});
    wait(TagServiceImpl::getInstance(fresh).deleteTag(QStringLiteral("改名")));
    ASSERT_TRUE(waitUntil([&] { return controller.tagList().isEmpty(); }));
    EXPECT_EQ(offeredTags(*view, QStringLiteral("tag_filter_after_delete")), QStringList{});
}

TEST_F(ImportShowsAtOnceTest, ALinkSetCardCountsImportedAddedAndRemovedLinks)
{
    const QString zip = exportTaggedSpace();
    const QString fresh = QStringLiteral("links");
    switchToEmptySpace(fresh);
    // This entry is static and outlives a test, so it is emptied before the new view and
    // controller are made.
    CacheUtils::setLinkSetController(nullptr);
    auto *view = new ZoltLinkSetView(new ZoltLinkSetController, {});
    window.layout()->addWidget(view);
    window.show();
    // No cards before the import, so the one counted later comes from the zip.
    ASSERT_TRUE(waitUntil([&] { return view->cards().isEmpty() && view->isVisible(); }));

    ASSERT_TRUE(importFrom(zip).isSuccess);
    // Gives an empty text unless there is exactly one card. A wait on it therefore goes on while
    // the list is still empty and does not index into it.
    auto badge = [&] { return view->cards().size() == 1 ? view->cards()[0]->controller().linkBadgeText() : QString(); };
    // The one link in the source set points to the note. The badge must count it after the import
    // although it was not added through this view.
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("1个链接"); })) << badge().toStdString();
    savePng(window, QStringLiteral("link_set_card_after_import"));

    auto &links = ZoltLinkServiceImpl::getInstance(fresh);
    cloud_client::ZoltLink added;
    // The uuid comes from the source space and is used in the new one, where the imported set has
    // to carry it too.
    added.linkSetId = setId;
    added.targetUuid = QStringLiteral("https://example.org");
    added.type = QStringLiteral("url");
    added.title = QStringLiteral("网址");
    const auto stored = wait(links.createLink(added));
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("2个链接"); })) << badge().toStdString();
    // The badge shows the sum of 2. The set itself keeps the kinds apart: one link to a note and
    // one to a web address.
    const auto set = wait(links.queryLinkSet(setId));
    EXPECT_EQ(set->noteCount, 1);
    EXPECT_EQ(set->urlCount, 1);
    // Removing the web address leaves the imported link, so the badge goes from 2 back to 1.
    wait(links.deleteLink(stored->uuid.toString()));
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral("1个链接"); })) << badge().toStdString();
    savePng(window, QStringLiteral("link_set_card_after_remove"));
}

} // namespace
} // namespace tavrio::test
