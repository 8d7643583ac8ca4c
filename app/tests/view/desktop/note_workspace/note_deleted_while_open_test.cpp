/*
 * Checks that a note or mind map deleted from its card while it holds unsaved typing stays deleted
 * when its page goes away. One parameterised test opens the note, types, waits for the edit to
 * reach the cache, deletes the note through the card's menu and then leaves the page in the way
 * the parameter names. The saves that start as the page is destroyed are waited for before
 * anything is checked. The outcome is read from the database row, the note's history, the cached
 * edit and the signal that would announce a restored note.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/sync/sync_conflict_notices.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_tab_view.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mind_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"
#include "local_store/src/services/instance_map.h"
#include "mindmap/data/mind_node.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QPointer>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

// Chooses the editor under test, and with it how text is typed and which controller reports the
// unsaved edit.
enum class NoteKind { rich, mind };
// How the page goes without the person saving.
enum class WayOut { closeTab, otherSection, quit };

// One run of the test. The name also ends up in the test's own name and in the name of the saved
// picture.
struct DeletedCase
{
    const char *name;
    NoteKind kind;
    WayOut leave;
};

class NoteDeletedWhileOpenTest : public NoteWorkspaceTest, public ::testing::WithParamInterface<DeletedCase>
{
protected:
    // Stores a mind map with a single root node whose text is the title, and returns its id. The
    // title is put into the JSON as it stands, so it must not hold quotes or backslashes.
    QString makeMap(const QString &title)
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = NoteTypes::kMindMap;
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"%1"}]})").arg(title);
        return wait(NoteServiceImpl::getInstance(spaceId).createNote(note))->uuid.toString();
    }
    // Finds the card of a note in the window as it is now, or null. Hidden cards are passed over,
    // so callers poll this until the list has been drawn.
    NoteCard *cardOf(const QString &id) const
    {
        for (NoteCard *c : window->findChildren<NoteCard *>())
            if (c->controller().note && c->controller().note->uuid.toString() == id && c->isVisible())
                return c;
        return nullptr;
    }
    // The card's ⋮ → "删除笔记", confirmed, as the menu runs it.
    void deleteFromCard(const QString &id)
    {
        // A failed ASSERT leaves only this helper and not the test that called it, so the caller
        // waits for the effect of the deletion itself.
        NoteCard *card = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (card = cardOf(id)) != nullptr; }));
        for (const NoteMenuEntry &entry : card->menuEntries())
            if (entry.text == QStringLiteral("删除笔记"))
                entry.action();
        // The menu action only opens the question; nothing is deleted until it is confirmed.
        DesktopConfirmDialog *question = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (question = visibleQuestion()) != nullptr; }));
        question->confirmButton()->click();
    }
    // Reads the row directly, since stored() gives nothing for a deleted note. An empty result
    // means that there is no row, while 1 means the row is still there and marked as deleted.
    std::optional<qint64> deletedFlag(const QString &id)
    {
        const auto rows = wait(local_store::queryRows(
            databasePath(), QStringLiteral("SELECT deleted FROM zolt_note WHERE uuid = ?"), {id}));
        if (rows.isEmpty())
            return std::nullopt;
        return rows.first().optInt(QStringLiteral("deleted"));
    }
    // The note's history rows that hold `text`.
    int versionsHolding(const QString &id, const QString &text)
    {
        // A record without content counts as empty text and so does not match.
        int found = 0;
        for (const auto &record : wait(NoteServiceImpl::getInstance(spaceId).queryNoteRecords(id)))
            found += record.noteContent.value_or(QString()).contains(text) ? 1 : 0;
        return found;
    }
};

// The open note or map is deleted from its card while it holds unsaved typing. However
// the page then goes without the person saving (its tab closed, another section opened
// and the note page built again, the app quit), the note stays deleted and nobody is
// told it came back; what was typed is in its history.
TEST_P(NoteDeletedWhileOpenTest, ANoteDeletedWhileTypedInStaysDeletedWhenThePageGoes)
{
    const DeletedCase c = GetParam();
    QStringList toasts;
    QObject owner;
    // The connection is tied to owner, which is declared after toasts and so destroyed before it.
    // The lambda therefore cannot run once the list it writes to is gone.
    QObject::connect(&SyncConflictNotices::instance(), &SyncConflictNotices::receivedVersionKept, &owner,
                     [&](const QString &, const QString &, const QString &message) { toasts << message; });
    // A second note stays open beside the deleted one, so that closing the tab has somewhere to
    // go.
    const QString kept = makeNote(QStringLiteral("留下"), doc({para(QStringLiteral("x"))})).uuid.toString();
    const QString gone = c.kind == NoteKind::rich
                             ? makeNote(QStringLiteral("删掉"), doc({para(QStringLiteral("y"))})).uuid.toString()
                             : makeMap(QStringLiteral("删掉"));
    openTabs({kept, gone}, gone);
    go(QStringLiteral("/note/detail/") + gone);
    NoteDetailPage *shown = pageShowing(gone);
    ASSERT_TRUE(shown);
    // A widget has keyboard focus only in the active window, so the focus waits below depend on
    // this.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 5000));

    const QString typed = c.kind == NoteKind::rich ? QStringLiteral("unsaved words") : QStringLiteral("newbranch");
    NoteItemProvider *provider = nullptr;
    // Asks the current host again on each call, because the rich editor and the mind map keep
    // their unsaved state in different controllers.
    const auto unsaved = [&] {
        NoteContentHost *host = shown->currentHost();
        return c.kind == NoteKind::rich ? host->controller()->isCache() : host->mindController()->isCache();
    };
    if (c.kind == NoteKind::rich) {
        ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view() && shown->currentHost()->view()->surface(); }));
        // The title takes the keyboard as the note opens; the body gets it back.
        ASSERT_TRUE(waitUntil([&] { return shown->currentHost()->view()->titleField()->hasFocus(); }));
        auto *surface = shown->currentHost()->view()->surface();
        surface->setFocus();
        ASSERT_TRUE(waitUntil([&] { return surface->hasFocus(); }));
        QTest::keyClicks(surface, typed);
        // The provider belongs to the page's controller. It is used only while the page is still
        // up, to see that the editor has heard of the deletion.
        provider = &shown->currentHost()->controller()->noteProvider();
    } else {
        ZoltMindContentView *view = nullptr;
        // The canvas and its controller appear some time after the page does, so all three are
        // waited for before the map is touched.
        ASSERT_TRUE(waitUntil([&] {
            view = shown->currentHost()->mindView();
            return view && view->canvas() && view->controller().mindMapController();
        }));
        auto *map = view->controller().mindMapController();
        // Tab adds its child to the selected node, so a node has to be selected first.
        map->selectState().setSelectNode(map->root());
        view->canvas()->setFocus();
        ASSERT_TRUE(waitUntil([&] { return view->canvas()->hasFocus(); }));
        // Tab makes a child of the selected root and opens its text; Return ends it.
        QTest::keyClick(view->canvas(), Qt::Key_Tab);
        ASSERT_TRUE(waitUntil([&] { return view->canvas()->editor() && view->canvas()->editor()->hasFocus(); }));
        // The keys go to the focused text field that Tab opened, not to the canvas.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        provider = &view->controller().noteProvider();
    }
    ASSERT_TRUE(waitUntil(unsaved));
    // The edit must really be in the cache before the deletion. Otherwise the check at the end
    // that the cache entry is gone would pass without proving anything.
    ASSERT_TRUE(waitUntil([&] {
        return ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + gone).toString().contains(typed);
    }));

    deleteFromCard(gone);
    // Three things have to be settled before the page goes: the note is no longer stored, the open
    // editor knows it, and no detached work is left that could mix with the saves made on leaving.
    ASSERT_TRUE(
        waitUntil([&] { return !stored(gone) && provider->isDeletedElsewhere() && content::runningDetached() == 0; }));
    EXPECT_EQ(tabIds(), (QStringList{kept, gone}));
    EXPECT_EQ(deletedFlag(gone), 1);

    // The page and its hosts go by deferred deletion; their saves start as they go.
    const QPointer<NoteContentHost> host = shown->currentHost();
    // The poll delivers the deferred deletions itself, since the test does not return to an event
    // loop that would do it. The QPointer turns null once the host is really destroyed.
    const auto hostGone = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return host.isNull();
    };
    switch (c.leave) {
    case WayOut::closeTab: {
        NoteTabView *strip = shown->tabView();
        QWidget *frame = strip->tabFrame(gone);
        ASSERT_TRUE(frame);
        // The button's rectangle is in the coordinates of the tab's frame, so the click is sent to
        // the frame.
        QTest::mouseClick(frame, Qt::LeftButton, {}, strip->closeButtonRect(gone).center());
        ASSERT_TRUE(pageShowing(kept));
        ASSERT_TRUE(waitUntil(hostGone));
        break;
    }
    case WayOut::otherSection:
        Routes::webRouter().goTo(QStringLiteral("/doc"));
        ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
        ASSERT_TRUE(waitUntil(hostGone));
        // The saves started by the old page must be finished before a new page reads the tabs and
        // notes.
        ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
        // Back on the notes: the page built again marks the deleted tab.
        go(QStringLiteral("/note/detail/") + kept);
        ASSERT_TRUE(pageShowing(kept));
        ASSERT_TRUE(waitUntil([&] {
            const auto tabs = NoteTabServiceImpl::getInstance(spaceId).tabs();
            return tabs.size() == 2 && tabs[1].noteId == gone && tabs[1].isDeleted;
        }));
        savePicture(*window, QStringLiteral("note-deleted-while-open-page-built-again-") + QLatin1String(c.name));
        break;
    case WayOut::quit:
        // The pages go in one go; the exit drains the saves they started before the services go.
        window.reset();
        Routes::resetForTesting();
        // Drain returns what is still pending when the time is up, so an empty list means that all
        // the work ended within five seconds.
        EXPECT_EQ(base::PendingWork::drain(std::chrono::milliseconds(5000)), QStringList());
        ASSERT_TRUE(host.isNull());
        break;
    }
    // Whatever the way out, the checks below read the state after the last save and not one in the
    // middle of it.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0 && base::PendingWork::isIdle(); }));
    settle();

    EXPECT_EQ(deletedFlag(gone), 1);
    EXPECT_FALSE(stored(gone));
    // Exactly one history row holds the typed text: the edit was not lost, and the saves made on
    // leaving did not record it twice.
    EXPECT_EQ(versionsHolding(gone, typed), 1);
    // With the cached edit gone, there is no unsaved text left under this note's key.
    EXPECT_TRUE(ConfigServiceImpl::instance().readValue(QStringLiteral("note.cache.") + gone).isNull());
    EXPECT_TRUE(toasts.isEmpty()) << toasts.value(0).toStdString();
}

// The rich editor runs with three ways out and the map with two. The names use underscores because
// GoogleTest accepts only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(Ways, NoteDeletedWhileOpenTest,
                         ::testing::Values(DeletedCase{"rich_close_tab", NoteKind::rich, WayOut::closeTab},
                                           DeletedCase{"rich_other_section", NoteKind::rich, WayOut::otherSection},
                                           DeletedCase{"rich_quit", NoteKind::rich, WayOut::quit},
                                           DeletedCase{"map_close_tab", NoteKind::mind, WayOut::closeTab},
                                           DeletedCase{"map_other_section", NoteKind::mind, WayOut::otherSection}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrio::test
