/*
 * Walks the phone's notes tab through simulated taps, keys and drags, from card menus and the
 * empty state to new notes, paging, pull to refresh and deletion. A test seeds what it needs,
 * calls go(), and then follows the page through waitUntil, since loads, sheets and slides can end
 * later than the call that starts them. Sheets are closed and seen to be gone before the next is
 * opened, as the lookup returns the first visible one. Created, renamed and deleted notes are also
 * read back from the note service, so a change that reached just the screen fails.
 */
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/note/detail/mobile_note_rich_body.h"
#include "app/view/mobile/note/mobile_note_card.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/note/mobile_note_texts.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_pull_to_refresh.h"
#include "app/view/mobile/widgets/mobile_surface_card.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

namespace tavrio::test {
namespace {

using T = MobileNoteTexts;

// Runs its tests once per theme: the parameter is true for dark and false for light, and picks
// both the theme and the suffix of the saved pictures.
class MobileNotePageTest : public MobileNoteTabTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        // The base goes first, as it builds the window and the routes; the theme is set before a
        // test calls go(), so the pages are first shown in it.
        MobileNoteTabTest::SetUp();
        useTheme(GetParam());
    }
    MobileMainPage *main() const
    {
        // Searched for in the route shown at the time of the call, so the result is null while
        // another route without this page is on top. Keep a returned pointer only as long as that
        // route stays.
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileMainPage *>() : nullptr;
    }
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
    void png(QWidget *widget, const QString &name)
    {
        settleUi();
        // The suffix keeps the two runs from overwriting each other: "mobile_note_tab" is saved as
        // "mobile_note_tab_dark" when the parameter is true.
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // Gives an empty list for a null host or one holding some other dialog, so it can be polled
    // while one sheet gives way to the next.
    static QStringList rowTitles(BottomSheetHost *host)
    {
        QStringList out;
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *row : sheet->rows())
                out << row->text();
        return out;
    }
    // Returns null when no row has this title; tap() then reports the failure instead of clicking.
    static MobileActionSheetRow *row(BottomSheetHost *host, const QString &title)
    {
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *r : sheet->rows())
                if (r->text() == title)
                    return r;
        return nullptr;
    }
};

TEST_P(MobileNotePageTest, ListsCardsOpensNotesAndOffersTheCardMenu)
{
    // The rich note is dated 60 seconds before the mind map though it is stored first, so the
    // order check below tells sorting by time from sorting by insertion.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto rich = seed(QStringLiteral("周会纪要"), now - 60'000, QStringLiteral("工作,会议"), NoteTypes::kRichText,
                           QStringLiteral(R"([{"type":"text","text":"议题"},{"type":"image","image":"a.png"}])"),
                           QStringLiteral("本周议题：发布计划、测试进度与下周安排，需要各组在周五前提交报告。"));
    const auto mind = seed(QStringLiteral("读书计划"), now, QStringLiteral("读书"), NoteTypes::kMindMap, {},
                           QStringLiteral("{}"));
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(main());
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->cards().size() == 2; }));
    // Kept for the whole test, which is sound because the route changes just at the last step.
    MobileNotePage *page = notes();
    EXPECT_EQ(page->shownState(), QStringLiteral("list"));
    EXPECT_EQ(page->cards().first()->noteId(), mind.uuid.toString()) << "newest first";
    EXPECT_TRUE(page->tabLabel(0)->isSelected());
    EXPECT_EQ(page->createFab()->accessibleName(), T::kEditNote);
    png(window.get(), QStringLiteral("mobile_note_tab"));

    // The drawer reads the notes tab's tags and counts.
    main()->controller()->openDrawer();
    // Progress runs from 0 (closed) to 1 (open); waiting for the end keeps a half-drawn drawer out
    // of the picture, and the wait for 0 below keeps it out of the way of the next tap.
    ASSERT_TRUE(waitUntil([&] { return main()->edgeDrawer()->progress() >= 1.0; }));
    png(window.get(), QStringLiteral("mobile_note_drawer"));
    main()->edgeDrawer()->close();
    ASSERT_TRUE(waitUntil([&] { return main()->edgeDrawer()->progress() <= 0.0; }));

    // A mind map's menu has no copy entry and offers images only.
    tap(page->card(mind.uuid.toString())->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(rowTitles(shownSheet()),
              (QStringList{T::kEdit, T::kExport, T::kHistory, T::kShare, T::kMove, T::kSendToEmployee, T::kDelete}));
    QTest::keyClick(shownSheet(), Qt::Key_Escape);
    // Wait for the sheet to go: shownSheet() would otherwise hand the old menu to the checks on
    // the next card.
    ASSERT_TRUE(waitUntil([&] { return !shownSheet(); }));

    tap(page->card(rich.uuid.toString())->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kEdit, T::kCopy, T::kExport, T::kHistory, T::kShare, T::kMove,
                                                    T::kSendToEmployee, T::kDelete}));
    png(shownSheet(), QStringLiteral("mobile_note_card_menu"));
    tap(row(shownSheet(), T::kExport));
    // The card menu has eight rows and the export sheet three, so the count tells when the second
    // has replaced the first; waiting for just a visible sheet could be met by the old one.
    ASSERT_TRUE(waitUntil([&] { return rowTitles(shownSheet()).size() == 3; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kExportImage, T::kExportMarkdown, T::kExportPdf}));
    QTest::keyClick(shownSheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shownSheet(); }));

    // A long press opens the menu and no editor.
    QWidget *surface = page->card(rich.uuid.toString())->surface();
    // Remembered so that the release after the long press can be shown not to have opened the
    // editor.
    const QString before = currentKey();
    // Pressed without a release: the button stays down until the sheet appears, for up to 3
    // seconds, which is what makes it a long press and not a tap.
    QTest::mousePress(surface, Qt::LeftButton, {}, surface->rect().center());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }, 3000));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, surface->rect().center());
    settleUi();
    EXPECT_EQ(currentKey(), before);
    // value(0) gives an empty string for an empty list, so a missing menu fails the comparison
    // without an out-of-range access.
    EXPECT_EQ(rowTitles(shownSheet()).value(0), T::kEdit);
    QTest::keyClick(shownSheet(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !shownSheet(); }));

    // A tap on the card opens the editor's route.
    tap(page->card(rich.uuid.toString())->surface());
    EXPECT_TRUE(waitUntil([&] {
        return currentKey() == QStringLiteral("/mobile/note/detail/") + rich.uuid.toString();
    })) << currentKey().toStdString();
}

TEST_P(MobileNotePageTest, AnEmptySpaceShowsTheEmptyState)
{
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->shownState() == QStringLiteral("empty"); }));
    png(window.get(), QStringLiteral("mobile_note_tab_empty"));
    // The task tab: its label underlined, the notes tab's buttons gone, search on tasks.
    tap(notes()->tabLabel(1));
    EXPECT_TRUE(notes()->tabLabel(1)->isSelected());
    EXPECT_FALSE(notes()->createFab()->isVisible());
    EXPECT_EQ(notes()->moreButton()->accessibleName(), T::kTasks);
    tap(notes()->searchButton());
    ASSERT_EQ(currentKey(), QStringLiteral("/mobile/search"));
    const auto &params = GlobalRouteHistoryService::instance().current()->params;
    // With no params, or none named "type", this reads as an empty string and fails the
    // comparison.
    EXPECT_EQ(params.value_or(QVariantMap()).value(QStringLiteral("type")).toString(), T::kTasks);
    Routes::webRouter().pop();
    settleUi();
    // The page is looked up again after coming back from the search route; a pointer taken before
    // the push might no longer be valid.
    ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
    tap(notes()->tabLabel(0));
    EXPECT_TRUE(notes()->createFab()->isVisible());

    // The create sheet offers both kinds; a mind map opens its editor.
    tap(notes()->moreButton());
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    EXPECT_EQ(rowTitles(shownSheet()), (QStringList{T::kRichNote, T::kMindNote}));
    tap(row(shownSheet(), T::kMindNote));
    ASSERT_TRUE(waitUntil([&] { return currentKey().startsWith(QStringLiteral("/mobile/note/detail/")); }));
    // The note's id is the last part of the route key: "/mobile/note/detail/abc" gives "abc".
    const QString id = currentKey().section(QLatin1Char('/'), -1);
    const auto stored = base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->noteType, NoteTypes::kMindMap);
}

// A note made with the pencil opens with its title taking the keyboard, so the
// first keys typed name it.
TEST_P(MobileNotePageTest, ANewNoteOpensWithItsTitleTakingTheKeys)
{
    go(QStringLiteral("/mobile"));
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->shownState() == QStringLiteral("empty"); }));
    // Keyboard focus needs an active window, so the test activates its own and does not depend on
    // the platform doing it.
    QApplication::setActiveWindow(window.get());
    tap(notes()->createFab());
    ASSERT_TRUE(waitUntil([&] { return currentKey().startsWith(QStringLiteral("/mobile/note/detail/")); }));
    const QString id = currentKey().section(QLatin1Char('/'), -1);
    MobileNoteRichBody *body = nullptr;
    // The editor's body may be built after the route has changed, so the predicate searches again
    // on each round and leaves the found body in `body` for the lines below.
    ASSERT_TRUE(waitUntil([&] {
        body = window->findChild<MobileNoteRichBody *>();
        return body && body->titleField() && body->titleField()->isVisible();
    }));
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == body->titleField(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    // The keys go to whatever widget holds the focus, not to the title field by name, so the text
    // check also proves where a user's typing would land.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Phone title"));
    EXPECT_EQ(body->titleField()->text(), QStringLiteral("Phone title"));
    png(window.get(), QStringLiteral("mobile_note_new_title_focused"));
    // Back to the list: the page saves what was typed as it goes.
    Routes::webRouter().pop();
    settleUi();
    // The service is asked on each round, because the save may finish after the page has left the
    // screen.
    ASSERT_TRUE(waitUntil([&] {
        const auto stored = base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(id));
        return stored && stored->title == QStringLiteral("Phone title");
    }));
}

// The lambda names the runs "light" and "dark" in place of 0 and 1, so a failing theme can be read
// from the test's name.
INSTANTIATE_TEST_SUITE_P(Themes, MobileNotePageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

// A plain fixture without the theme parameter: its one long test sets the light theme itself and
// runs once.
class MobileNoteListTest : public MobileNoteTabTest
{
protected:
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
};

TEST_F(MobileNoteListTest, ScrollsPagesPullsToRefreshJumpsToTopAndDeletesFromTheMenu)
{
    useTheme(false);
    // Starts an hour back and steps one minute further into the past per note, so note 0 is the
    // newest and note 24 the oldest. `last` ends up with the id of note 24, the bottom card in a
    // newest-first list.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 3600'000;
    QString last;
    for (int i = 0; i < 25; ++i)
        last = seed(QStringLiteral("笔记%1").arg(i), start - i * 60'000).uuid.toString();
    go(QStringLiteral("/mobile"));
    // A page holds 20 notes, so 25 leave 5 for the second page.
    ASSERT_TRUE(waitUntil([&] { return notes() && notes()->cards().size() == 20; }));
    MobileNotePage *page = notes();
    QScrollBar *bar = page->list()->verticalScrollBar();
    // Settles first because the bar's maximum is right only after layout, and again afterwards so
    // that work posted by the scroll gets to run.
    const auto toEnd = [&] {
        settleUi();
        bar->setValue(bar->maximum());
        settleUi();
    };
    toEnd();
    ASSERT_TRUE(waitUntil([&] { return page->cards().size() == 25; }));
    // The next page is empty and ends the list.
    ASSERT_TRUE(waitUntil([&] {
        // Scrolls on each round: the cards added by the second page moved the end down, and the
        // next request needs the end to be reached again.
        toEnd();
        return page->controller()->loadMoreState.noMore;
    }));
    // Checks visibility as well as text, since a label that exists but is hidden would tell the
    // user nothing.
    EXPECT_TRUE(waitUntil([&] {
        for (auto *label : page->findChildren<MobileText *>())
            if (label->text() == T::kNoMore && label->isVisible())
                return true;
        return false;
    }));
    settleUi();
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_note_tab_end_light")));

    // Pulling down from the top merges the first page and keeps the loaded ones.
    bar->setValue(0);
    settleUi();
    QWidget *viewport = page->list()->viewport();
    // A drag of 120 pixels, from y 100 to y 220 in steps of 20, so the page sees a moving finger
    // and not one jump.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(200, 100));
    for (int y = 100; y <= 220; y += 20)
        QTest::mouseMove(viewport, QPoint(200, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(200, 220));
    settleUi();
    ASSERT_TRUE(waitUntil([&] { return !page->pull()->isRefreshing(); }));
    // Still 25: replacing the list with the refreshed first page would leave 20.
    EXPECT_EQ(page->cards().size(), 25);

    // The notes tab tapped again scrolls back to the top.
    bar->setValue(bar->maximum());
    // Without this, a list too short to scroll would pass the next check with the bar at 0 all
    // along.
    ASSERT_GT(bar->value(), 0);
    auto *main = window->findChild<MobileMainPage *>();
    ASSERT_TRUE(main);
    main->controller()->setIndex(0);
    EXPECT_TRUE(waitUntil([&] { return bar->value() == 0; }, 3000));

    // Delete through the card menu, confirmed.
    MobileNoteCard *card = page->card(last);
    ASSERT_TRUE(card);
    // Called directly, not through a tap, because the list is back at the top and this card is at
    // its far end.
    card->showActions();
    ASSERT_TRUE(waitUntil([&] { return shownSheet() != nullptr; }));
    for (auto *r : qobject_cast<MobileActionSheet *>(shownSheet()->dialog())->rows())
        if (r->text() == T::kDelete)
            tap(r);
    DesktopDialogHost *confirm = nullptr;
    // A BottomSheetHost can also pass the cast to DesktopDialogHost, so it is ruled out here;
    // otherwise the card menu, if still visible, could be taken for the confirmation.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w);
                h && h->isVisible() && !qobject_cast<BottomSheetHost *>(h))
                confirm = h;
        return confirm != nullptr;
    }));
    // Matched by text or accessible name, so a button that draws its label itself is found too; if
    // none matches, tap() fails on the null.
    QAbstractButton *yes = nullptr;
    for (auto *b : confirm->findChildren<QAbstractButton *>())
        if (b->text() == T::kDelete || b->accessibleName() == T::kDelete)
            yes = b;
    tap(yes);
    // One of 25 is gone, and it is the right one: both the id and the count are checked.
    EXPECT_TRUE(waitUntil([&] { return !page->card(last) && page->cards().size() == 24; }));
    EXPECT_FALSE(base::test::wait(NoteServiceImpl::getInstance(spaceId).queryNoteByUuid(last)));
}

} // namespace
} // namespace tavrio::test
