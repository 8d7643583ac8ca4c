/*
 * Plays two devices, each with its own store, that exchange changes by syncing. A creates a note,
 * a set and a link, and B opens the set in a real panel. A then deletes the set, and the test
 * checks that B's panel empties by itself once the deletion has reached B's store.
 */
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.h"
#include "ui_kit/tests/gallery.h"

#include <QVBoxLayout>

namespace tavrio::test {
namespace {

using base::test::wait;

using LinkSetTwoHomesTest = TwoHomesTest;

// B shows a link set that A made with a note in it; A deletes the set: B's open panel lets
// its link go at once, as B's store does, with no restart.
TEST_F(LinkSetTwoHomesTest, AnOpenSetDeletedOnAnotherDeviceLetsItsLinksGo)
{
    auto &linksOfA = ZoltLinkServiceImpl::getInstance(a);
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("读书笔记");
    note.noteType = QStringLiteral("rich");
    note.previewContent = QStringLiteral("第一章");
    const QString noteId = wait(NoteServiceImpl::getInstance(a).createNote(note))->uuid.toString();
    cloud_client::ZoltLinkSet set;
    set.title = QStringLiteral("阅读清单");
    const QString setId = wait(linksOfA.createLinkSet(set))->uuid.toString();
    cloud_client::ZoltLink link;
    // The set and the note must be stored first, because the link refers to both by the uuids they
    // were given on creation.
    link.linkSetId = setId;
    link.type = ZoltLinkSetDetailController::kNote;
    link.targetUuid = noteId;
    link.title = note.title;
    wait(linksOfA.createLink(link));
    auto &linksOfB = ZoltLinkServiceImpl::getInstance(b);
    // Waits for the link and the note alike: they are separate records, and the link could reach B
    // before its target.
    ASSERT_TRUE(syncUntil(a, b, [&] {
        return wait(linksOfB.queryLinkList(setId, QString())).size() == 1
               && wait(NoteServiceImpl::getInstance(b).queryNoteByUuid(noteId)).has_value();
    }));

    openWindow();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *controller = new ZoltLinkSetDetailController(setId);
    // The controller is pointed at B's service before the view is built on it, so what the panel
    // shows comes from B's store and not from A's.
    controller->setLinkService(&linksOfB);
    auto *view = new ZoltLinkSetDetailView(controller, [] {}, window.get());
    layout->addWidget(view);
    showWindow();
    // Loading must be over as well, so that the later empty state is a change from a settled panel
    // with one card.
    ASSERT_TRUE(waitUntil([&] { return !controller->isLoading() && view->cards().size() == 1; }))
        << view->cards().size();
    EXPECT_EQ(controller->title(), QStringLiteral("阅读清单"));

    // From here on the test calls nothing on B's controller or view; only the synced deletion can
    // make the panel change.
    wait(linksOfA.deleteLinkSet(setId));
    // B's store is checked first, which separates a sync that never arrived from a panel that did
    // not react.
    ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(linksOfB.queryLinkSet(setId)).has_value(); }));
    EXPECT_TRUE(waitUntil([&] { return !controller->isLoading() && view->cards().isEmpty() && view->showsEmpty(); }))
        << view->cards().size();
    // allLinks is the unfiltered list, so the links are really gone and not just hidden by a
    // filter.
    EXPECT_TRUE(controller->allLinks.isEmpty());
    EXPECT_NE(controller->title(), QStringLiteral("阅读清单"));
    ui_kit::test::saveGallery(window.get(), QStringLiteral("link_set_deleted_on_other_device"));
}

} // namespace
} // namespace tavrio::test
