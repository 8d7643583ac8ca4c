/*
 * Runs two spaces as two devices: notes are written in A, synced to B, and B's open note page is
 * watched for the change. The tests wait in stages, first for B's store to hold the write, then
 * for the widgets to follow, so a failure shows which half broke. Before checking that something
 * did not happen, they wait until the detached work has run out. B is made the current space and
 * its tab is set active before the page is built.
 */
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/tests/view/desktop/note/two_homes_fixture.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/popup/popup_window_widget.h"

#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// B's note page with its list of cards, A the other device.
class NoteCardsFollowTest : public TwoHomesTest
{
protected:
    NoteServiceImpl &notesOf(const QString &space) { return NoteServiceImpl::getInstance(space); }
    // Returns only a visible card, and null before the page exists. Ask again after a sync instead
    // of keeping the pointer, as cards leave the list when their notes are deleted.
    NoteCard *cardOf(const QString &id) const
    {
        for (NoteCard *c : page ? page->sidebarView()->cards() : QList<NoteCard *>())
            if (c->controller().note && c->controller().note->uuid.toString() == id && c->isVisible())
                return c;
        return nullptr;
    }
    // The window's open menu.
    ui_kit::PopupWindowWidget *shownMenu() const
    {
        // Asking for a menu entry inside keeps popups of other kinds out, and a popup already
        // closed does not count even if it is still visible.
        for (auto *popup : window->findChildren<ui_kit::PopupWindowWidget *>())
            if (popup->isVisible() && !popup->isClosed() && popup->findChild<ui_kit::DropMenuEntryView *>())
                return popup;
        return nullptr;
    }
    static ui_kit::DropMenuEntryView *entryOf(QWidget *menu, const QString &text)
    {
        for (auto *entry : menu->findChildren<ui_kit::DropMenuEntryView *>())
            if (entry->isVisible() && entry->accessibleName() == text)
                return entry;
        return nullptr;
    }
    QString rename(const QString &space, const QString &id, const QString &title)
    {
        // The stored note is read first and written back whole, so only its title changes. The
        // note must exist in that space.
        auto note = *wait(notesOf(space).queryNoteByUuid(id));
        note.title = title;
        wait(notesOf(space).updateNote(note));
        return title;
    }

    // Owned by the window through its Qt parent; null until a test builds it.
    NoteDetailPage *page = nullptr;
};

// A renames a note B lists, then deletes notes whose card's menu B left open: the card
// takes the new title, and a choice of the open menu made after the delete arrived says
// the note was deleted instead of doing nothing.
TEST_F(NoteCardsFollowTest, ACardFollowsAnotherDevicesWritesAndItsOpenMenuSaysItsNoteWasDeleted)
{
    // The open note is none of the three worked on below, so the rename and the deletes reach B
    // only as changes to listed cards.
    const QString shownId =
        createRichNote(a, QStringLiteral("打开的"), doc({para(QStringLiteral("x"))}))->uuid.toString();
    QStringList ids;
    for (const QString &title : {QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")})
        ids << createRichNote(a, title, doc({para(title)}))->uuid.toString();
    // Ends once the last note created has arrived; the cards of all three are waited for further
    // down.
    ASSERT_TRUE(syncUntil(a, b, [&] { return wait(notesOf(b).queryNoteByUuid(ids.last())).has_value(); }));

    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    auto &tabs = NoteTabServiceImpl::getInstance(b);
    wait(tabs.addTab(NoteTab{shownId, QStringLiteral("打开的"), 0, false}));
    wait(tabs.switchTab(shownId));
    openWindow();
    window->resize(1100, 700);
    page = new NoteDetailPage(shownId, window.get());
    page->resize(1100, 700);
    showWindow();
    ASSERT_TRUE(waitUntil([&] { return cardOf(ids[0]) && cardOf(ids[1]) && cardOf(ids[2]); }));

    const QString title = rename(a, ids[0], QStringLiteral("乙（改过）"));
    ASSERT_TRUE(syncUntil(a, b, [&] {
        const auto there = wait(notesOf(b).queryNoteByUuid(ids[0]));
        return there && there->title == title;
    }));
    // B's store already has the title here, so a failure means the card did not follow it.
    EXPECT_TRUE(waitUntil([&] { return cardOf(ids[0]) && cardOf(ids[0])->controller().note->title == title; }));

    // Each choice on a note of its own: a choice closes the menu.
    const std::pair<int, QString> choices[] = {{1, QStringLiteral("详情")}, {2, QStringLiteral("编辑笔记")}};
    for (const auto &[index, choice] : choices) {
        SCOPED_TRACE(choice.toStdString());
        const QString id = ids[index];
        NoteCard *card = cardOf(id);
        ASSERT_TRUE(card);
        DesktopIconButton *more = nullptr;
        for (auto *button : card->findChildren<DesktopIconButton *>())
            if (button->accessibleName() == NoteCard::kMore)
                more = button;
        ASSERT_TRUE(more);
        QTest::mouseClick(more, Qt::LeftButton);
        ui_kit::PopupWindowWidget *menu = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (menu = shownMenu()) != nullptr; }));
        // Turns null if the menu is destroyed along with its card, so the check after the delete
        // fails cleanly instead of touching a dead widget.
        const QPointer<ui_kit::PopupWindowWidget> open(menu);

        wait(notesOf(a).deleteNote({id}));
        ASSERT_TRUE(syncUntil(a, b, [&] { return !wait(notesOf(b).queryNoteByUuid(id)); }));
        // The choice must come after the delete has reached the list and its background work has
        // ended; an earlier click would find the card's note still there.
        ASSERT_TRUE(waitUntil([&] { return !cardOf(id) && content::runningDetached() == 0; }));
        ASSERT_TRUE(open && open->isVisible()) << "the menu stays open as the card leaves the list";
        auto *entry = entryOf(open, choice);
        ASSERT_TRUE(entry);
        QTest::mouseClick(entry, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([] { return Toast::lastMessage() == NoteCard::kDeletedNote; }))
            << Toast::lastMessage().toStdString();
        // Lets the work started by the choice finish, so that a note opened late would be caught
        // by the next check.
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        // The deleted note did not open.
        EXPECT_FALSE(page->currentHost() && page->currentHost()->noteId() == id);
        if (index == 1)
            savePicture(*window, QStringLiteral("note_card_menu_note_deleted_elsewhere"));
        // Said afresh for the next choice.
        Toast::show(window.get(), QStringLiteral("下一轮"));
    }
}

// B's page for a note A wrote is built before the note has reached B, as a page opened
// while a sync is under way is: it shows the note once the note is stored, with its
// text, and keeps it shown while another write from A arrives.
TEST_F(NoteCardsFollowTest, APageOpenedBeforeItsNoteArrivesShowsItOnceStored)
{
    const QString shownId =
        createRichNote(a, QStringLiteral("打开的"), doc({para(QStringLiteral("x"))}))->uuid.toString();
    // The open note comes first, so ids[1] is 乙, the note renamed at the end.
    QStringList ids{shownId};
    for (const QString &title : {QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")})
        ids << createRichNote(a, title, doc({para(title)}))->uuid.toString();

    wait(SpaceConfigService::instance().updateCurrentSpace(b));
    auto &tabs = NoteTabServiceImpl::getInstance(b);
    wait(tabs.addTab(NoteTab{shownId, QStringLiteral("打开的"), 0, false}));
    wait(tabs.switchTab(shownId));
    openWindow();
    window->resize(1100, 700);
    page = new NoteDetailPage(shownId, window.get());
    page->resize(1100, 700);
    showWindow();
    // The page must have finished its attempt to open the note while B has none, or the test would
    // not cover a late arrival.
    ASSERT_TRUE(waitUntil([&] { return page->controller().runningSteps() == 0 && content::runningDetached() == 0; }));
    ASSERT_FALSE(wait(notesOf(b).queryNoteByUuid(shownId)));

    ASSERT_TRUE(syncUntil(a, b, [&] {
        return std::all_of(ids.begin(), ids.end(),
                           [&](const QString &id) { return wait(notesOf(b).queryNoteByUuid(id)).has_value(); });
    }));
    // True only when the host is for this note, has its controller and its editor holds exactly
    // the one line "x"; a host with empty text does not count.
    const auto showsItsNote = [&] {
        NoteContentHost *host = page->currentHost();
        return host && host->noteId() == shownId && host->controller()
               && linesOf(host->controller()->editController()) == QStringList{QStringLiteral("x")};
    };
    ASSERT_TRUE(waitUntil(showsItsNote)) << "host " << (page->currentHost() ? "of another note" : "missing");
    EXPECT_EQ(tabs.activeTab(), shownId);
    savePicture(*window, QStringLiteral("note_page_opened_before_its_note_arrived"));

    const QString renamed = rename(a, ids[1], QStringLiteral("乙（改过）"));
    ASSERT_TRUE(syncUntil(a, b, [&] { return wait(notesOf(b).queryNoteByUuid(ids[1]))->title == renamed; }));
    // Once everything has settled the page is checked a single time, without polling: waiting
    // would also accept a page that had lost its note and got it back.
    ASSERT_TRUE(waitUntil([&] { return page->controller().runningSteps() == 0 && content::runningDetached() == 0; }));
    EXPECT_TRUE(showsItsNote());
}

} // namespace
} // namespace tavrio::test
