/*
 * Drives the phone note views with real mouse and key events and checks what the search page then
 * shows. The fixture puts the router's view in a phone-sized window, while each test opens its
 * note in a separate NoteContentHost. A tap on a chip goes from the info panel through the route
 * history to the router, so the result is read from the router's current page and not from the
 * note page. Going back after a search lets the next round start without a search page. The last
 * test leaves search aside and checks the editor's font size.
 */
#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/search/note_search_result.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/support/same_day.h"
#include "app/tests/view/desktop/note/mobile_note_page_fixture.h"
#include "app/theme/theme_installer.h"
#include "app/view/desktop/note/d_mind_map_controller.h"
#include "app/view/desktop/note/mobile_note_info_panel.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/note/zolt_mind_content_controller.h"
#include "app/view/desktop/note/zolt_mobile_mind_content_view.h"
#include "app/view/desktop/note/zolt_mobile_rich_content_view.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/mobile/search/mobile_search_page.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/dialog/styled_push_button.h"
#include "editor/crdt/ys_edit_controller.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace tavrio::test {
namespace {

using base::test::wait;

class MobileNoteTagSearchTest : public MobileNotePageTest
{
protected:
    // The phone's router in a window of its own: a chip's search page shows there.
    void SetUp() override
    {
        MobileNotePageTest::SetUp();
        // Router and history are shared by the whole process, so both start afresh here; a page
        // left by an earlier test could otherwise be taken for this test's search.
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        // Reads spaceId when called, not now, and holds this, so it is only good while the fixture
        // lives.
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        GlobalRouteHistoryService::instance().initializeWithRoute(QStringLiteral("/mobile/note"));
        GlobalRouteHistoryService::instance().setNavigator(&Routes::webRouter());
        window = std::make_unique<QWidget>();
        // The window becomes the view's Qt parent and would delete it along with itself; TearDown
        // undoes this.
        Routes::webRouter().view()->setParent(window.get());
        window->resize(390, 844);
        Routes::webRouter().view()->setGeometry(0, 0, 390, 844);
        window->show();
    }
    void TearDown() override
    {
        // The order matters: the history lets go of the router first, then the view leaves the
        // window, since destroying a QWidget destroys its children. Only then can the window go
        // and the router be reset.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        Routes::webRouter().view()->setParent(nullptr);
        window.reset();
        Routes::resetForTesting();
        MobileNotePageTest::TearDown();
    }
    // The phone search page the router shows once its search has run.
    MobileSearchPage *shownSearch() const
    {
        // Null until the search is finished, which makes it fit for polling with waitUntil. The
        // count check is needed beside isLoading, because a page that has not begun its search is
        // not loading either.
        auto *search = qobject_cast<MobileSearchPage *>(Routes::webRouter().currentPage());
        return search && search->isVisible() && search->controller()->searchCount() > 0
                       && !search->controller()->isLoading()
                   ? search
                   : nullptr;
    }
    void leaveSearch() const
    {
        // Waits for the page to change as well: in a loop, shownSearch could otherwise return the
        // search of the round before.
        GlobalRouteHistoryService::instance().goBack(window.get());
        waitUntil([] { return !qobject_cast<MobileSearchPage *>(Routes::webRouter().currentPage()); });
    }
    static QAbstractButton *chip(MobileNoteInfoPanel *panel, const QString &tag)
    {
        // Matches the whole text and returns the first such chip, or null while there is none, so
        // callers can poll with it.
        for (QAbstractButton *c : panel->chips())
            if (c->text() == tag)
                return c;
        return nullptr;
    }
    // The phone view's info panel, once the view (and a map's canvas) is built.
    static MobileNoteInfoPanel *infoPanelOf(NoteContentHost &page)
    {
        // A view of neither kind, or none yet, gives null. A map's panel is held back until its
        // canvas exists, so a non-null panel means the map is ready for input.
        if (auto *v = qobject_cast<ZoltMobileRichContentView *>(page.mobileView()))
            return v->infoPanel();
        if (auto *v = qobject_cast<ZoltMobileMindContentView *>(page.mobileView()))
            return v->canvas() ? v->infoPanel() : nullptr;
        return nullptr;
    }
    static QStringList hitIds(const MobileSearchPage &search)
    {
        // Results that are not notes are skipped, so the size of the list counts notes alone.
        QStringList ids;
        for (const auto &hit : search.controller()->results)
            if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get()))
                ids << n->source.uuid.toString();
        return ids;
    }

    std::unique_ptr<QWidget> window;
};

// A tap on a tag chip of either phone view opens the phone's search page on the notes of that tag.
TEST_F(MobileNoteTagSearchTest, ATagChipOpensTheSearchOfItsNotes)
{
    // The rich note has both tags, the map only 旅行 and the third note only 生活. A search for 旅行
    // must therefore give two notes, and the third would show up if the filter took in the tapped
    // note's other tag.
    const auto rich = taggedNote(QStringLiteral("手机笔记"), NoteTypes::kRichText,
                                 doc({para(QStringLiteral("一段话"))}), QStringLiteral("生活,旅行"));
    const auto mind = taggedNote(QStringLiteral("手机导图"), NoteTypes::kMindMap,
                                 QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"行程"}]})"),
                                 QStringLiteral("旅行"));
    const auto other = taggedNote(QStringLiteral("别的笔记"), NoteTypes::kRichText, doc({para(QStringLiteral("无关"))}),
                                  QStringLiteral("生活"));

    // Both rounds expect the same two hits, because the tapped tag is on both notes; only the view
    // holding the chip differs.
    for (const bool mindView : {false, true}) {
        SCOPED_TRACE(mindView ? "mind map" : "rich text");
        NoteContentHost page((mindView ? mind : rich).uuid.toString());
        page.resize(390, 760);
        page.show();
        MobileNoteInfoPanel *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // Fetched again on each poll, since the view and its chips may appear some time after
            // show().
            panel = infoPanelOf(page);
            return panel && chip(panel, QStringLiteral("旅行")) && chip(panel, QStringLiteral("旅行"))->isVisible();
        }));
        QAbstractButton *travel = chip(panel, QStringLiteral("旅行"));
        QTest::mouseClick(travel, Qt::LeftButton, {}, travel->rect().center());

        MobileSearchPage *search = nullptr;
        // The assignment inside the condition keeps the page that satisfied it for the checks
        // below.
        ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
        EXPECT_EQ(search->controller()->type, MobileSearchController::kNoteType);
        EXPECT_EQ(search->controller()->tagFilter, QStringLiteral("旅行"));
        ASSERT_TRUE(waitUntil([&] { return hitIds(*search).size() == 2; })) << hitIds(*search).join(u' ').toStdString();
        EXPECT_TRUE(hitIds(*search).contains(rich.uuid.toString()));
        EXPECT_TRUE(hitIds(*search).contains(mind.uuid.toString()));
        EXPECT_FALSE(hitIds(*search).contains(other.uuid.toString())) << "a note without the tag is not found";
        if (!mindView)
            savePicture(*window, QStringLiteral("mobile-rich-tag-search"));
        leaveSearch();
    }
}

// A tag picked a moment ago: the chip's search already finds the note it sits on.
TEST_F(MobileNoteTagSearchTest, AChipTappedRightAfterTaggingFindsItsNote)
{
    // Both notes start with no tags, so a chip seen later can only come from the popup.
    const auto rich = taggedNote(QStringLiteral("刚打标签"), NoteTypes::kRichText, doc({para(QStringLiteral("正文"))}),
                                 {});
    const auto mind = taggedNote(QStringLiteral("刚打标签的导图"), NoteTypes::kMindMap,
                                 QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"根"}]})"), {});
    for (const bool mindView : {false, true}) {
        SCOPED_TRACE(mindView ? "mind map" : "rich text");
        const QString id = (mindView ? mind : rich).uuid.toString();
        NoteContentHost page(id);
        page.resize(390, 760);
        page.show();
        MobileNoteInfoPanel *panel = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            panel = infoPanelOf(page);
            // There is no chip to wait for yet, so the tag button's visibility is the sign that
            // the panel can be clicked.
            return panel && panel->tagButton()->isVisible();
        }));
        QTest::mouseClick(panel->tagButton(), Qt::LeftButton, {}, panel->tagButton()->rect().center());
        TagPopupWidget *popup = nullptr;
        // Searched for from the top-level window, so the popup is found wherever under it it is
        // parented.
        ASSERT_TRUE(waitUntil([&] { return (popup = page.window()->findChild<TagPopupWidget *>()) != nullptr; }));
        QTest::keyClicks(popup->searchField()->controller(), QStringLiteral("work"));
        // Return commits the typed text as a tag, which the wait below sees as a new chip on the
        // same panel.
        QTest::keyClick(popup->searchField()->controller(), Qt::Key_Return);
        ASSERT_TRUE(waitUntil(
            [&] { return chip(panel, QStringLiteral("work")) && chip(panel, QStringLiteral("work"))->isVisible(); }));
        QAbstractButton *work = chip(panel, QStringLiteral("work"));
        // Nothing waits for the tag to be stored between the chip's appearance and this tap; that
        // gap is what the test is about, so do not add a wait here.
        QTest::mouseClick(work, Qt::LeftButton, {}, work->rect().center());

        MobileSearchPage *search = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
        EXPECT_EQ(search->controller()->tagFilter, QStringLiteral("work"));
        // Checks for this note only and not for a count: in the second round the rich note already
        // carries "work" from the first, so two hits are possible.
        ASSERT_TRUE(waitUntil([&] { return hitIds(*search).contains(id); }))
            << hitIds(*search).join(u' ').toStdString();
        leaveSearch();
    }
}

// A title changed a moment ago: the date chip's search, as the tag chip's,
// shows the note as it now reads.
TEST_F(MobileNoteTagSearchTest, TheDateChipTappedRightAfterAnEditFindsTheEditedNote)
{
    // The note is made today in UTC too: the date chip's search compares UTC days.
    const SameDayClock sameDay;
    const auto rich = taggedNote(QStringLiteral("旧标题"), NoteTypes::kRichText, doc({para(QStringLiteral("正文"))}), {});
    const QString id = rich.uuid.toString();
    NoteContentHost page(id);
    page.resize(390, 760);
    page.show();
    MobileNoteInfoPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        panel = infoPanelOf(page);
        return panel && panel->dateChip()->isVisible();
    }));
    QLineEdit *title = qobject_cast<ZoltMobileRichContentView *>(page.mobileView())->titleField();
    title->setFocus();
    // With the old title selected, the typed text replaces it; otherwise the two would be joined
    // and the comparison with "Trip notes" would fail.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Trip notes"));
    // Tapped straight after the last key, with no wait for the new title to be saved.
    QTest::mouseClick(panel->dateChip(), Qt::LeftButton, {}, panel->dateChip()->rect().center());

    MobileSearchPage *search = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (search = shownSearch()) != nullptr; }));
    EXPECT_EQ(search->controller()->type, MobileSearchController::kNoteType);
    // The expected day comes from the panel's own rule, applied to the times the stored note was
    // returned with.
    EXPECT_EQ(search->controller()->dateFilter, MobileNoteInfoPanel::searchDay(rich.createTime, rich.updateTime));
    // Gives an empty string both when the note is not among the hits and when it has no title. The
    // wait below thus ends as soon as the note is found with any title, and a stale one then fails
    // the comparison with its text shown instead of as a timeout.
    auto titleFound = [&] {
        for (const auto &hit : search->controller()->results)
            if (const auto *n = dynamic_cast<const global_search::NoteSearchResult *>(hit.get());
                n && n->source.uuid.toString() == id)
                return n->source.title.value_or(QString());
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return !titleFound().isEmpty(); })) << hitIds(*search).join(u' ').toStdString();
    EXPECT_EQ(titleFound(), QStringLiteral("Trip notes"));
    EXPECT_LE(search->width(), 390) << "the phone's own page, not a desktop dialog";
    savePicture(*window, QStringLiteral("mobile-rich-date-search-after-edit"));
    leaveSearch();
}

// The phone editor writes at the body text's size, which follows the theme's font size.
TEST_F(MobileNoteTagSearchTest, ThePhoneEditorTakesTheBodyTextSize)
{
    const auto rich = taggedNote(QStringLiteral("字号"), NoteTypes::kRichText, doc({para(QStringLiteral("正文字号"))}),
                                 {});
    for (const double themeSize : {16.0, 20.0}) {
        SCOPED_TRACE(themeSize);
        // Size, theme and pending events are dealt with before the page is built, so the editor is
        // created under the new size.
        wait(ThemeServiceImpl::instance().setFontSize(themeSize));
        applyTheme();
        QCoreApplication::processEvents();
        NoteContentHost page(rich.uuid.toString());
        page.resize(390, 760);
        ASSERT_TRUE(waitUntil([&] { return page.controller() && page.controller()->editController(); }));
        ASSERT_TRUE(qobject_cast<ZoltMobileRichContentView *>(page.mobileView()));
        // A nominal size of 14 stays 14 at theme size 16 and becomes 18 at 20. The token and the
        // editor are checked against the same number, so a failure tells which of them is off.
        const int expected = themeSize == 16.0 ? 14 : 18;
        EXPECT_EQ(DesktopLayoutTokens::current().fontPx(14), expected);
        EXPECT_DOUBLE_EQ(page.controller()->editController()->editTheme().fontSize, expected);
        if (themeSize == 20.0)
            savePicture(page, QStringLiteral("mobile-rich-body-size-20"));
    }
    // The size lives in a shared service, so it is put back for the tests that run later.
    wait(ThemeServiceImpl::instance().setFontSize(16));
    applyTheme();
}

} // namespace
} // namespace tavrio::test
