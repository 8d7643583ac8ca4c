/*
 * Checks that the open notes tab keeps up with changes made behind it: a batch import from a
 * second space, the same import run again, and a direct update through the note service. The tests
 * write their notes first, go to /mobile, wait for the tab to reach a known state and then make
 * the outside change, so a pass cannot come from the tab's first load. Results are polled with
 * waitUntil, since the page may catch up after the write has returned. Where tags are checked, the
 * failure text prints the shown ones, twice beside the stored ones, which tells a missed write
 * from a missed update of the page.
 */
#include "app/service/import/space_data_importer.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "ui_kit/tests/gallery.h"

namespace tavrio::test {
namespace {

using base::test::wait;

// The space an import reads from: "旧空间", beside the current one.
void addSourceSpace(const base::test::TempHome &home)
{
    // The uuid is the key that ties the setup together: the tests write notes through the service
    // for "src" and hand the same id to SpaceImportSource, so the strings must stay equal.
    SpaceConfig source;
    source.uuid = QStringLiteral("src");
    source.name = QStringLiteral("旧空间");
    source.storagePath = home.file(QStringLiteral("spaces/src"));
    wait(SpaceConfigService::instance().addConfig(source));
}

// The phone's 导入数据 runs a batch import while the notes tab stays open
// behind it; the tab lists what came in without a restart.
TEST_F(MobileNoteTabTest, TheNotesTabListsNotesABatchImportWrote)
{
    // The space is registered before the loop writes notes through its service.
    addSourceSpace(home);
    for (const QString &title : {QStringLiteral("导入一"), QStringLiteral("导入二")}) {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteContent = QStringLiteral("[]");
        note.previewContent = title + QStringLiteral(" 的正文");
        // Both notes carry the same tag, so the tab is expected to list it once: two cards, one
        // entry in tagList.
        note.tags = QStringLiteral("旧标签");
        wait(NoteServiceImpl::getInstance(QStringLiteral("src")).createNote(note));
    }

    go(QStringLiteral("/mobile"));
    // Looked up on each call, not kept, and null while the shown route holds no notes page; the
    // first wait therefore tests notes() before using it.
    auto notes = [] {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    };
    // The source notes already exist, yet the tab must be empty: they sit in "src", not in the
    // current space. This also proves that the tab had loaded before the import began.
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->shownState() == QStringLiteral("empty"); }))
        << (notes() ? notes()->shownState().toStdString() : "no page");

    SpaceDataImporter importer(
        SpaceImportSource(QStringLiteral("src"), QStringLiteral("旧空间"), QString(), DataStats{2, 0, 0, 0, 0}, std::nullopt));
    wait(importer.prepare());
    ASSERT_TRUE(wait(importer.import()).success);
    // Nothing navigates or refreshes between the import and this wait, so the two cards have to
    // come from the page's own reaction.
    ASSERT_TRUE(waitUntil([&] { return notes()->cards().size() == 2; })) << notes()->shownState().toStdString();
    EXPECT_EQ(notes()->shownState(), QStringLiteral("list"));
    // Tags get a wait of their own, because the cards being there does not prove that the tag list
    // has arrived.
    ASSERT_TRUE(waitUntil([&] { return notes()->controller()->tagList == QStringList{QStringLiteral("旧标签")}; }))
        << "shown: " << notes()->controller()->tagList.join(u',').toStdString()
        << "; stored: " << wait(TagServiceImpl::getInstance(spaceId).queryNoteTags()).join(u',').toStdString();
    settleUi();
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_note_tab_after_import")));
    // A renamed tag is offered under its new name without a refresh.
    wait(TagServiceImpl::getInstance(spaceId).renameTag(QStringLiteral("旧标签"), QStringLiteral("新标签")));
    // The whole list is compared, so the old name left beside the new one would fail as well.
    EXPECT_TRUE(waitUntil([&] { return notes()->controller()->tagList == QStringList{QStringLiteral("新标签")}; }))
        << notes()->controller()->tagList.join(u',').toStdString();
}

// Imported again with tags, a note the tab already lists brings its tags to
// the drawer: they come from the notes, whether the list changes or not.
TEST_F(MobileNoteTabTest, ANoteImportedAgainWithTagsBringsThemToTheDrawer)
{
    addSourceSpace(home);
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("导入一");
    note.noteContent = QStringLiteral("[]");
    note.previewContent = QStringLiteral("导入一 的正文");
    // The note is kept as the service returned it, so the later update reaches this same note and
    // does not make a second one.
    auto created = wait(NoteServiceImpl::getInstance(QStringLiteral("src")).createNote(note));
    ASSERT_TRUE(created);

    go(QStringLiteral("/mobile"));
    auto notes = [] {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->shownState() == QStringLiteral("empty"); }));
    // A new importer is built for each run, so the second run prepares from the source as it
    // stands after the tag was added.
    const auto importOnce = [] {
        SpaceDataImporter importer(SpaceImportSource(QStringLiteral("src"), QStringLiteral("旧空间"), QString(),
                                                     DataStats{1, 0, 0, 0, 0}, std::nullopt));
        wait(importer.prepare());
        return wait(importer.import()).success;
    };
    ASSERT_TRUE(importOnce());
    ASSERT_TRUE(waitUntil([&] { return notes()->cards().size() == 1; })) << notes()->shownState().toStdString();
    settleUi();
    // The starting point: the note came in untagged, so a tag seen later can only come from the
    // second import.
    EXPECT_TRUE(notes()->controller()->tagList.isEmpty());

    // The tag is added in the source space alone; the current space can get it just by importing
    // again.
    created->tags = QStringLiteral("旧标签");
    wait(NoteServiceImpl::getInstance(QStringLiteral("src")).updateNote(*created));
    ASSERT_TRUE(importOnce());
    EXPECT_TRUE(waitUntil([&] { return notes()->controller()->tagList == QStringList{QStringLiteral("旧标签")}; }))
        << "shown: " << notes()->controller()->tagList.join(u',').toStdString()
        << "; stored: " << wait(TagServiceImpl::getInstance(spaceId).queryNoteTags()).join(u',').toStdString();
    // Still one card: the repeated import must not add a duplicate of the note.
    EXPECT_EQ(notes()->cards().size(), 1);
}

// A listed note renamed past the tab (an AI tool, another page) shows its new
// title on its card; the other cards stay as they were.
TEST_F(MobileNoteTabTest, AListedNoteRenamedPastTheTabShowsItsNewTitle)
{
    QList<cloud_client::ZoltNote> stored;
    for (const QString &title : {QStringLiteral("周报"), QStringLiteral("月报")}) {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteContent = QStringLiteral("[]");
        note.previewContent = title + QStringLiteral(" 的正文");
        auto created = wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
        ASSERT_TRUE(created);
        stored << *created;
    }
    go(QStringLiteral("/mobile"));
    auto notes = [] {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->cards().size() == 2; }));
    // A missing card, note or title gives an empty string, so the wait below polls on instead of
    // dereferencing null.
    const auto titleOn = [&](const cloud_client::ZoltNote &note) {
        MobileNoteCard *card = notes()->card(note.uuid.toString());
        return card && card->controller()->note ? card->controller()->note->title.value_or(QString()) : QString();
    };

    // A copy, so stored[0] keeps the old title while both share the uuid that titleOn looks the
    // card up by.
    cloud_client::ZoltNote renamed = stored[0];
    renamed.title = QStringLiteral("周报（已改）");
    wait(NoteServiceImpl::getInstance(spaceId).updateNote(renamed));
    EXPECT_TRUE(waitUntil([&] { return titleOn(stored[0]) == QStringLiteral("周报（已改）"); }))
        << titleOn(stored[0]).toStdString();
    EXPECT_EQ(titleOn(stored[1]), QStringLiteral("月报"));
    EXPECT_EQ(notes()->cards().size(), 2);
}

} // namespace
} // namespace tavrio::test
