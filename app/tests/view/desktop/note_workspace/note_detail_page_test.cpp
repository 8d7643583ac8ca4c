/*
 * Drives the note page as a person would: notes are created from the sidebar, opened from cards,
 * typed into, and closed from the tab strip. Most tests go through the router and look the page up
 * again after each navigation, since another note can mean another page object. Others build a
 * page or a tab controller directly and replace its callbacks, which makes the choice of the next
 * tab or the order of closing visible. Results are checked in three places: the widgets, the tab
 * service, and the configuration that a later run would read. Loading, caching and saving end some
 * time after the action, so the tests poll for a state before they go on.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/tests/widgets/accessible_buttons.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_left_panel_state.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/note_tab_controller.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/utils/split_layout/split_layout_controller.h"

#include <QStackedWidget>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// Follows one session from an empty page to one open tab. Closing a tab must not touch the note
// behind it, and opening a note that already has a tab must not add a second one.
TEST_F(NoteWorkspaceTest, AUserCreatesTwoNotesSwitchesAndClosesATab)
{
    go(QStringLiteral("/note"));
    ASSERT_TRUE(page());
    // With no tab open the stage shows the placeholder and no editor.
    EXPECT_EQ(page()->stage()->currentWidget(), page()->noOpenPlaceholder());
    // Read first, the list says so meanwhile.
    EXPECT_TRUE(waitUntil([&] { return showsText(page()->sidebarView(), NoteSidebarController::kEmpty); }));

    // "图文笔记" of the create button's menu.
    NoteSidebarView *sidebar = page()->sidebarView();
    wait(sidebar->controller().createRichTextNote(sidebar));
    ASSERT_TRUE(waitUntil([&] { return tabIds().size() == 1; }));
    const QString first = tabIds().first();
    NoteDetailPage *shown = pageShowing(first);
    ASSERT_TRUE(shown);
    // The tab exists before the editor does: the surface is there only once the note has been
    // loaded, and keys sent earlier would be lost.
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    editor::EditSurface *surface = shown->currentHost()->view()->surface();
    surface->setFocus();
    QTest::keyClicks(surface, QStringLiteral("first note"));
    // Once the edit counts as unsaved, leaving the page has something to save. The check on the
    // stored text further down relies on this.
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->controller()->isCache(); }));

    // The sidebar is fetched again from the page that is now shown, not reused from the page the
    // test began with.
    sidebar = shown->sidebarView();
    wait(sidebar->controller().createRichTextNote(sidebar));
    ASSERT_TRUE(waitUntil([&] { return tabIds().size() == 2; }));
    const QString second = tabIds().last();
    // From here on shown is the page of the second note. The surface taken above belonged to the
    // first one and is not used again.
    shown = pageShowing(second);
    ASSERT_TRUE(shown);
    EXPECT_EQ(activeTab(), second);
    // The first page saved its note on the way out.
    ASSERT_TRUE(waitUntil([&] {
        auto n = stored(first);
        return n && n->textContent && n->textContent->contains(QStringLiteral("first note"));
    }));

    // Back to the first one from its card in the list.
    NoteCard *card = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (NoteCard *c : page()->sidebarView()->cards())
            if (c->controller().note->uuid.toString() == first && c->isVisible())
                card = c;
        return card != nullptr;
    }));
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(40, 20));
    shown = pageShowing(first);
    ASSERT_TRUE(shown);
    EXPECT_EQ(activeTab(), first);
    // Going back through the card changed only the active tab; the list and its order are as
    // before.
    EXPECT_EQ(tabIds(), (QStringList{first, second}));
    EXPECT_TRUE(wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(second)).has_value());

    // The close button of the first tab: its right-hand neighbour opens.
    NoteTabView *strip = shown->tabView();
    // The rectangle of the close button is relative to the tab's frame, so both come from the same
    // strip and the click goes to the frame.
    QWidget *frame = strip->tabFrame(first);
    ASSERT_TRUE(frame);
    const QPoint close = strip->closeButtonRect(first).center();
    QTest::mouseClick(frame, Qt::LeftButton, {}, close);
    ASSERT_TRUE(pageShowing(second));
    EXPECT_EQ(tabIds(), QStringList{second});
    EXPECT_EQ(activeTab(), second);
    // Both notes are still stored; the tab list is what the next start reads.
    EXPECT_TRUE(stored(first));
    // The list is read straight from the configuration, so this checks what was written and not
    // what the service holds in memory.
    const QString saved =
        ConfigServiceImpl::instance().readValue(NoteTabServiceImpl::getInstance(spaceId).tabListKey()).toString();
    EXPECT_TRUE(saved.contains(second));
    EXPECT_FALSE(saved.contains(first));
}

// The × painted on a tab is a button assistive tools list as 关闭, over the
// glyph; their press closes that tab and no other, and the stored list follows.
TEST_F(NoteWorkspaceTest, AssistiveToolsPressATabsCloseButton)
{
    // Three tabs with the middle one active, so that one loop can close first an inactive tab and
    // then the active one.
    QStringList ids;
    for (const QString &title : {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")})
        ids << makeNote(title, doc({para(title)})).uuid.toString();
    openTabs(ids, ids[1]);
    go(QStringLiteral("/note/detail/") + ids[1]);
    NoteDetailPage *shown = pageShowing(ids[1]);
    ASSERT_TRUE(shown);
    NoteTabView *strip = shown->tabView();
    // The strip looks as it did: the buttons paint nothing over the glyphs.
    savePicture(*strip, QStringLiteral("note-tabs-with-close-buttons"));
    // From three tabs the first round leaves the second and third, and the next round leaves only
    // the third, which is why that one must still be in the stored list each time.
    for (const QString &closed : {ids[0], ids[1]}) {
        QAccessibleInterface *close = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Cleared on each poll, so that a button found in an earlier attempt is not kept after
            // the strip has changed.
            close = nullptr;
            if (QWidget *frame = strip->tabFrame(closed))
                for (QWidget *face : frame->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                    close = close ? close : accessibleButton(face, QStringLiteral("关闭"));
            return close != nullptr;
        }));
        const QRect glyph = strip->closeButtonRect(closed);
        // Accessible rectangles are in screen coordinates while the glyph's is relative to the
        // tab, so its corner is mapped before the two are compared. The size needs no change.
        EXPECT_EQ(close->rect(), QRect(strip->tabFrame(closed)->mapToGlobal(glyph.topLeft()), glyph.size()));
        // The expected list is worked out before the press: the present tabs without the closed
        // one, in the same order.
        QStringList left = tabIds();
        left.removeAll(closed);
        ASSERT_TRUE(pressAccessibly(close));
        ASSERT_TRUE(waitUntil([&] { return tabIds() == left; })) << tabIds().join(u' ').toStdString();
        // The configuration is polled on its own, because it may follow the list in memory with a
        // delay.
        EXPECT_TRUE(waitUntil([&] {
            const QString saved = ConfigServiceImpl::instance()
                                      .readValue(NoteTabServiceImpl::getInstance(spaceId).tabListKey())
                                      .toString();
            return !saved.contains(closed) && saved.contains(ids[2]);
        }));
    }
    // The active one closed last: its right-hand neighbour opens, as after a click.
    EXPECT_TRUE(pageShowing(ids[2]));
}

// The page is built directly, without the router, so that the target of the navigation can be
// caught in a callback. The positions in each case count in the list as it was before the close.
TEST_F(NoteWorkspaceTest, ClosingATabOpensTheRightNeighbourElseTheLeftElseTheEntry)
{
    struct Case
    {
        int tabs;
        int active;
        int closed;
        int expected; // index of the tab navigated to; -1: the "/note" entry
    };
    const Case cases[] = {
        {3, 1, 1, 2},  // the middle one: right
        {3, 2, 2, 1},  // the last: left
        {1, 0, 0, -1}, // the only one: the entry
        {3, 0, 2, 1},  // not the active one: still its neighbour
    };
    for (const Case &c : cases) {
        // The tab service is shared by the whole process, so tabs left by the previous case would
        // shift the positions.
        NoteTabServiceImpl::resetForTesting();
        QStringList ids;
        for (int i = 0; i < c.tabs; ++i)
            ids << makeNote(QStringLiteral("笔记") + QString::number(i), doc({para(QStringLiteral("x"))}))
                       .uuid.toString();
        openTabs(ids, ids[c.active]);
        NoteDetailPage page(ids[c.active]);
        // The page's opening steps have to be over before its callbacks are replaced; a navigation
        // of its own could otherwise be recorded as the result of the close.
        ASSERT_TRUE(waitUntil([&] { return page.currentHost() && page.controller().runningSteps() == 0; }));
        // A value that no navigation produces. If the close leads nowhere, the comparison fails
        // and shows "none".
        QString navigated = QStringLiteral("none");
        page.controller().navigateToDetail = [&](const QString &id) { navigated = id; };
        page.controller().navigateToEntry = [&] { navigated = QStringLiteral("/note"); };
        wait(page.controller().closeTab(&page, ids[c.closed]));
        // In the case {3, 0, 2, 1} the tab at 2 is closed and has no right neighbour, so the id at
        // 1 is expected although the tab at 0 was the active one.
        EXPECT_EQ(navigated, c.expected < 0 ? QStringLiteral("/note") : ids[c.expected]) << c.tabs << c.closed;
        EXPECT_FALSE(tabIds().contains(ids[c.closed]));
    }
}

// Checks first which entries the menu offers for a tab at a given position, then in which order
// each choice closes the tabs and what it leaves.
TEST_F(NoteWorkspaceTest, TheFourCloseEntriesOfTheTabMenu)
{
    using Entries = QList<std::pair<QString, QString>>;
    // Each entry is a pair, and only its first half, the label, is compared here.
    auto labels = [](const Entries &entries) {
        QStringList list;
        for (const auto &e : entries)
            list << e.first;
        return list;
    };
    // The arguments are the tab's position and the number of tabs. A lone tab can only close
    // itself, the first of three has nothing to its left, and the last of three has nothing to its
    // right.
    EXPECT_EQ(labels(NoteTabController::menuEntries(0, 1)), QStringList{NoteTabController::kCloseCurrent});
    EXPECT_EQ(labels(NoteTabController::menuEntries(0, 3)),
              (QStringList{NoteTabController::kCloseCurrent, NoteTabController::kCloseRight,
                           NoteTabController::kCloseOthers}));
    EXPECT_EQ(labels(NoteTabController::menuEntries(2, 3)),
              (QStringList{NoteTabController::kCloseCurrent, NoteTabController::kCloseLeft,
                           NoteTabController::kCloseOthers}));

    struct Case
    {
        QString value;
        QStringList closedOrder;
        QStringList left;
    };
    // Plain ids with no stored notes behind them, as only the list of tabs is under test.
    const QStringList all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                          QStringLiteral("e")};
    // All choices are made on the tab at position 2, which is "c". Closing the others goes through
    // the left side from the nearest tab outward, b then a, and then through the right side in
    // order, d then e.
    const Case cases[] = {
        {QStringLiteral("close_left"),
         {QStringLiteral("a"), QStringLiteral("b")},
         {QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}},
        {QStringLiteral("close_right"),
         {QStringLiteral("d"), QStringLiteral("e")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        {QStringLiteral("close_others"),
         {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("d"), QStringLiteral("e")},
         {QStringLiteral("c")}},
        {QStringLiteral("close"),
         {QStringLiteral("c")},
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("e")}},
    };
    for (const Case &c : cases) {
        NoteTabServiceImpl::resetForTesting();
        // The last tab is the active one and not the tab the menu is opened on, so closing the
        // others has to move the active mark from "e" to "c".
        openTabs(all, QStringLiteral("e"));
        NoteTabController tabs;
        // No page owns this controller, so the test calls its start-up step itself.
        tabs.onInit();
        QStringList handed;
        // Takes the place of the page. Each tab is really closed in the service, so the list gets
        // shorter while the menu choice is still working through it, and handed keeps the order of
        // the calls.
        tabs.onCloseTab = [&](QWidget *, const QString &id) {
            handed << id;
            // The page's own close of one tab.
            wait(NoteTabServiceImpl::getInstance(spaceId).closeTab(id));
        };
        QWidget context;
        wait(tabs.runMenuChoice(&context, c.value, 2));
        EXPECT_EQ(handed, c.closedOrder) << c.value.toStdString();
        EXPECT_EQ(tabIds(), c.left) << c.value.toStdString();
        // Only this choice closes the active tab while the tab it was made on remains.
        if (c.value == QLatin1String("close_others"))
            EXPECT_EQ(activeTab(), QStringLiteral("c"));
    }
}

// The note is already deleted when its page opens. Here the tab is dropped after the notice,
// unlike a note that is deleted while it is open, which keeps its tab.
TEST_F(NoteWorkspaceTest, ADeletedActiveNoteSaysSoAndOpensTheRemainingTab)
{
    const QString kept = makeNote(QStringLiteral("留下"), doc({para(QStringLiteral("x"))})).uuid.toString();
    const QString gone = makeNote(QStringLiteral("删掉"), doc({para(QStringLiteral("y"))})).uuid.toString();
    openTabs({kept, gone}, gone);
    wait(NoteServiceImpl::getInstance(spaceId).deleteNote({gone}));

    go(QStringLiteral("/note/detail/") + gone);
    DesktopConfirmDialog *question = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (question = visibleQuestion()) != nullptr; }));
    EXPECT_TRUE(showsText(question, NoteDetailController::kDeletedNotice));
    // Confirming the notice leads to the tab that is left; no other choice is tested.
    question->confirmButton()->click();
    ASSERT_TRUE(pageShowing(kept));
    EXPECT_EQ(tabIds(), QStringList{kept});
    EXPECT_EQ(activeTab(), kept);
}

// Deleting the open note from its card keeps its tab and its editor with what is typed,
// while the list drops the card; a save brings the note back and says so. Deleted with
// nothing unsaved, the note stays gone: the page built again shows its tab as deleted.
TEST_F(NoteWorkspaceTest, DeletingTheOpenNoteFromItsCardKeepsItsTabUntilThePageIsBuiltAgain)
{
    QStringList toasts;
    QObject owner;
    // The signal comes from an object that outlives the test. Tying the connection to the local
    // owner ends it before toasts is destroyed.
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                     [&](const QString &, const QString &, const QString &message) { toasts << message; });
    const QString kept = makeNote(QStringLiteral("留下"), doc({para(QStringLiteral("x"))})).uuid.toString();
    const QString gone = makeNote(QStringLiteral("删掉"), doc({para(QStringLiteral("y"))})).uuid.toString();
    openTabs({kept, gone}, gone);
    go(QStringLiteral("/note/detail/") + gone);
    NoteDetailPage *shown = pageShowing(gone);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    // These pointers stay in use across the first deletion and the save, which works only because
    // the page is not rebuilt in between. The comparison with pageShowing below checks just that.
    auto *rich = shown->currentHost()->controller();
    auto *surface = shown->currentHost()->view()->surface();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    // The title takes the keyboard as the note opens; the body gets it back.
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view()->titleField()->hasFocus(); }));
    surface->setFocus();
    ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }));
    QTest::keyClicks(surface, QStringLiteral("unsaved "));
    // The deletion must meet an editor that already counts as unsaved, since this is the case in
    // which a save may bring the note back.
    ASSERT_TRUE(waitUntil([&] { return rich->isCache(); }));

    // Looks the card up afresh on each call, because the list drops it after the deletion and
    // shows it again after the save.
    const auto cardOf = [&](const QString &id) -> NoteCard * {
        for (NoteCard *c : window->findChildren<NoteCard *>())
            if (c->controller().note && c->controller().note->uuid.toString() == id && c->isVisible())
                return c;
        return nullptr;
    };
    // Used twice, once with an unsaved edit and once without. A failed ASSERT leaves only the
    // lambda, so the checks after each call look at the state again.
    const auto deleteFromCard = [&] {
        NoteCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = cardOf(gone)) != nullptr; }));
        // The card's "更多" menu entry, as the menu runs it.
        for (const NoteMenuEntry &entry : card->menuEntries())
            if (entry.text == QStringLiteral("删除笔记"))
                entry.action();
        DesktopConfirmDialog *question = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (question = visibleQuestion()) != nullptr; }));
        question->confirmButton()->click();
        // Waits until the note is gone from the store, the open editor has been told, and no
        // detached work remains, so that the checks that follow do not depend on timing.
        ASSERT_TRUE(waitUntil([&] {
            return !stored(gone) && rich->noteProvider().isDeletedElsewhere() && content::runningDetached() == 0;
        }));
    };
    deleteFromCard();
    EXPECT_EQ(tabIds(), (QStringList{kept, gone}));
    EXPECT_EQ(activeTab(), gone);
    // The same page object is still shown, so the editor and the text typed in it have survived.
    ASSERT_EQ(pageShowing(gone), shown);
    EXPECT_TRUE(waitUntil([&] { return !cardOf(gone); }));
    // The edit reaches the cache once typing pauses, deletion or not.
    EXPECT_TRUE(waitUntil([&] {
        return ConfigServiceImpl::instance()
            .readValue(QStringLiteral("note.cache.") + gone)
            .toString()
            .contains(QStringLiteral("unsaved"));
    }));
    // Saving has to stay possible after the deletion, as it is the way to get the note back.
    EXPECT_TRUE(shown->currentHost()->view()->saveButton()->isEnabled());
    savePicture(*window, QStringLiteral("note-deleted-from-card-kept-open"));

    QTest::mouseClick(shown->currentHost()->view()->saveButton(), Qt::LeftButton);
    // The note can be read again and holds the typed word, so the save both restored it and stored
    // the new text.
    ASSERT_TRUE(waitUntil([&] {
        return stored(gone) && stored(gone)->textContent.value_or(QString()).contains(QStringLiteral("unsaved"));
    }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    // Exactly one message, and it names the note by its title.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("笔记「删掉」已被删除，保存时已将它恢复")});
    // The second deletion has to start with nothing unsaved. Were the edit still open, leaving the
    // page would test the other case again.
    ASSERT_TRUE(waitUntil([&] { return cardOf(gone) && !rich->isCache(); }));

    // Nothing typed since: the delete stands, and the page built for the other tab marks it.
    deleteFromCard();
    EXPECT_EQ(tabIds(), (QStringList{kept, gone}));
    // The tab of the other note is clicked to leave the deleted one, which is what builds the page
    // again.
    QWidget *frame = shown->tabView()->tabFrame(kept);
    ASSERT_TRUE(frame);
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(12, frame->height() / 2));
    ASSERT_TRUE(pageShowing(kept));
    ASSERT_TRUE(waitUntil([&] {
        const auto tabs = NoteTabServiceImpl::getInstance(spaceId).tabs();
        // The deleted note keeps its place as the second tab and is only marked.
        return tabs.size() == 2 && tabs[1].noteId == gone && tabs[1].isDeleted;
    }));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_FALSE(stored(gone));
    // Still the one message from the first save: leaving without an unsaved edit restored nothing
    // and announced nothing.
    EXPECT_EQ(toasts.size(), 1);
}

// Another device deleted the open note: the deletion arrives by sync, and the tab and
// the editor stay as they are with the unsaved edit, which a save would bring back.
TEST_F(NoteWorkspaceTest, ADeletionFromAnotherDeviceKeepsTheOpenNotesTabAndItsEdit)
{
    const QString kept = makeNote(QStringLiteral("留下"), doc({para(QStringLiteral("x"))})).uuid.toString();
    // The whole note is kept and not just its id, because the row that arrives by sync is made
    // from a copy of it.
    const auto goneNote = makeNote(QStringLiteral("别处删掉"), doc({para(QStringLiteral("y"))}));
    const QString gone = goneNote.uuid.toString();
    openTabs({kept, gone}, gone);
    go(QStringLiteral("/note/detail/") + gone);
    NoteDetailPage *shown = pageShowing(gone);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    auto *surface = shown->currentHost()->view()->surface();
    QApplication::setActiveWindow(window.get());
    surface->setFocus();
    QTest::keyClicks(surface, QStringLiteral("unsaved"));
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->controller()->isCache(); }));

    auto remote = goneNote;
    // One minute ahead of now, so the deletion is newer than anything the local note was stamped
    // with while the test ran.
    const qint64 later = QDateTime::currentMSecsSinceEpoch() + 60000;
    remote.deleted = true;
    remote.deleteTime = base::DateTime::fromMs(later);
    remote.updateTime = base::DateTime::fromMs(later);
    // The row goes in through the merge as JSON and not through deleteNote, so the open page
    // learns of it as a change from outside.
    wait(NoteServiceImpl::getInstance(spaceId).mergeRows({remote.toJson()}));

    auto *rich = shown->currentHost()->controller();
    // The store accepts the deletion first and the open editor hears of it later, hence the wait
    // before the tabs are compared.
    ASSERT_TRUE(waitUntil([&] { return rich->noteProvider().isDeletedElsewhere(); }));
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    EXPECT_EQ(tabIds(), (QStringList{kept, gone}));
    EXPECT_EQ(activeTab(), gone);
    EXPECT_TRUE(pageShowing(gone));
    savePicture(*window, QStringLiteral("note-deleted-by-sync"));
    // The note is gone from the store although its tab and editor are still open.
    EXPECT_FALSE(stored(gone));
    // The edit reaches the cache once typing pauses, deletion or not.
    EXPECT_TRUE(waitUntil([&] {
        return ConfigServiceImpl::instance()
            .readValue(QStringLiteral("note.cache.") + gone)
            .toString()
            .contains(QStringLiteral("unsaved"));
    }));
}

// A click on one of the note's toolbar buttons while typing leaves the
// keyboard in the note, not for a moment with the page around it: the keys
// typed next go on into the note.
TEST_F(NoteWorkspaceTest, ANoteToolbarButtonLeavesTheKeyboardInTheNote)
{
    // The body starts with one character, so the final text shows where the typed keys went in.
    const QString id = makeNote(QStringLiteral("按钮"), doc({para(QStringLiteral("起"))})).uuid.toString();
    openTabs({id}, id);
    go(QStringLiteral("/note/detail/") + id);
    NoteDetailPage *shown = pageShowing(id);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
    ZoltRichContentView *view = shown->currentHost()->view();
    editor::EditSurface *surface = view->surface();
    ASSERT_TRUE(waitUntil([&] { return surface->isVisible(); }));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));
    // A note opens with the keyboard in its title; the person then clicks into the body.
    ASSERT_TRUE(waitUntil([&] { return view->titleField()->hasFocus(); }));
    // The caret stays before the existing character, which is why the typed keys end up in front
    // of it.
    surface->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }));

    QStringList moves;
    // Records each move of the focus from here on, so the moves made while the note opened do not
    // count. The connection has no context object and writes to a local list, so it has to be cut
    // by hand before the test ends.
    const auto spy = QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget *, QWidget *now) {
        moves << (now ? QString::fromLatin1(now->metaObject()->className()) : QStringLiteral("nobody"));
    });
    struct Case
    {
        const char *name;
        QWidget *button;
        QString keys;
    };
    const Case cases[] = {{"保存数据", view->saveButton(), QStringLiteral("ab")},
                          {"显示大纲", view->outlineButton(), QStringLiteral("cd")}};
    QString typed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget *button = c.button;
        // The keys go to whatever widget has the focus, as they would from a real keyboard. If a
        // button had taken it, the text would be missing from the note at the end.
        QTest::keyClicks(QApplication::focusWidget(), c.keys);
        typed += c.keys;
        // A click on a disabled button would do nothing and the case would pass without testing
        // it.
        ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        // The list must be empty and not merely end at the surface: a focus that leaves and comes
        // straight back is caught here, while the next check alone would miss it.
        EXPECT_EQ(moves, QStringList()) << "the keyboard left the note";
        EXPECT_EQ(QApplication::focusWidget(), surface);
        moves.clear();
    }
    QObject::disconnect(spy);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ef"));
    ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->controller()->isCache(); }));
    savePicture(*window, QStringLiteral("note-keys-after-toolbar-buttons"));
    wait(shown->currentHost()->controller()->saveNote());
    // The pieces add up to "ab" + "cd" + "ef" in front of the original character, so no key was
    // lost at either button.
    EXPECT_EQ(stored(id)->textContent.value_or(QString()).trimmed(), typed + QStringLiteral("ef起"));
}

// The width is kept under two keys for each space: the current position, and the position to
// return to after the list was collapsed.
TEST_F(NoteWorkspaceTest, TheListWidthIsStoredPerSpaceAndRestored)
{
    const QString key = NoteLeftPanelState::kPositionKey + spaceId;
    const QString record = NoteLeftPanelState::kRecordKey + spaceId;
    {
        // The empty id gives a page with no note. Braces are needed around it, as parentheses
        // would make the line declare a function. The block ends this page before the second one
        // is built.
        NoteDetailPage page{QString()};
        page.resize(1000, 700);
        page.show();
        EXPECT_EQ(page.splitPosition(), 320);
        // The first call moves the splitter and the second takes its position over into the stored
        // state, which the next line reads back.
        page.splitController()->updatePosition(410);
        page.updateSplitPosition();
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(key).toDouble(), 410);
        // Ctrl+F collapses; F alone does nothing here.
        QTest::keyClick(&page, Qt::Key_F);
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(key).toDouble(), 410);
        QTest::keyClick(&page, Qt::Key_F, Qt::ControlModifier);
        // Collapsing stores 0 as the position and puts the former 410 under the other key.
        // Ctrl+Left brings back that recorded width and not the default of 320.
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(key).toDouble(), 0);
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(record).toDouble(), 410);
        QTest::keyClick(&page, Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(ConfigServiceImpl::instance().readValue(key).toDouble(), 410);
    }
    // A later run reads the stored width.
    ConfigServiceImpl::instance().writeConfig(key, QVariant(288.0));
    // The state is also held in memory. It is dropped here, so that the next page has to take its
    // width from the configuration, where 288 was written directly.
    NoteLeftPanelState::resetForTesting();
    NoteDetailPage again{QString()};
    EXPECT_EQ(again.splitPosition(), 288);
}

// A note of a type the page has no editor for shows a message in place of an editor, and neither
// of the two controllers is created.
TEST_F(NoteWorkspaceTest, ANoteOfAnUnknownTypeSaysItIsNotSupported)
{
    cloud_client::ZoltNote note;
    note.title = QStringLiteral("表格");
    note.noteType = QStringLiteral("table");
    note.noteContent = QStringLiteral("{}");
    const QString id = wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    go(QStringLiteral("/note/detail/") + id);
    NoteDetailPage *shown = pageShowing(id);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(waitUntil([&] { return showsText(shown->currentHost(), NoteContentHost::kUnsupported); }));
    EXPECT_FALSE(shown->currentHost()->controller());
    EXPECT_FALSE(shown->currentHost()->mindController());

    struct Case
    {
        std::optional<QString> type;
        NoteContentHost::Kind kind;
    };
    // A note without a type counts as rich text, and each editor is reached by more than one
    // spelling. Only a type that is present but not known is unsupported.
    const Case kinds[] = {{std::nullopt, NoteContentHost::Kind::rich},
                          {QStringLiteral("richtext"), NoteContentHost::Kind::rich},
                          {QStringLiteral("text"), NoteContentHost::Kind::rich},
                          {QStringLiteral("MindMap"), NoteContentHost::Kind::mind},
                          {QStringLiteral("mind"), NoteContentHost::Kind::mind},
                          {QStringLiteral("table"), NoteContentHost::Kind::unsupported}};
    for (const Case &c : kinds)
        EXPECT_EQ(NoteContentHost::kindOf(c.type), c.kind) << c.type.value_or(QStringLiteral("(none)")).toStdString();
}

// Saves a picture of the filled page in both themes; the checks only make sure that the page is
// complete when it is taken.
TEST_F(NoteWorkspaceTest, ThePageWithTwoTabsAndTheListInLightAndDark)
{
    const QString a = makeNote(QStringLiteral("周会纪要"), doc({para(QStringLiteral("周会纪要"), 1),
                                                                para(QStringLiteral("本周完成了笔记页签和列表。"))}))
                          .uuid.toString();
    const QString b = makeNote(QStringLiteral("读书笔记：设计模式"),
                               doc({para(QStringLiteral("观察者模式让对象之间松耦合。"))}))
                          .uuid.toString();
    openTabs({a, b}, b);
    for (const bool dark : {false, true}) {
        // The theme is set before the page is opened, so the page is shown in it from the start.
        useTheme(dark);
        go(QStringLiteral("/note/detail/") + b);
        NoteDetailPage *shown = pageShowing(b);
        ASSERT_TRUE(shown);
        // The picture waits for both cards, since the list is filled after the page appears.
        ASSERT_TRUE(waitUntil([&] { return shown->sidebarView()->cards().size() == 2; }));
        savePicture(*window, dark ? QStringLiteral("note-page-dark") : QStringLiteral("note-page-light"));
        // Goes back to the entry and lets its steps finish, so the next theme opens the note anew
        // and no step of this round runs on into it.
        go(QStringLiteral("/note"));
        ASSERT_TRUE(waitUntil([&] { return page() && page()->controller().runningSteps() == 0; }));
    }
}

} // namespace
} // namespace tavrio::test
