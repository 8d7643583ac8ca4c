/*
 * Drives the note sidebar list and its cards the way a user or another writer would, then checks
 * what the view shows. Notes go into the note service first. A sidebar controller loads them and
 * the view draws cards from it, either standalone through openList or inside the routed /note
 * page. Cards appear on a later turn of the event loop, so the tests poll with waitUntil before
 * they read counts, labels or pointers. Several tests also save pictures of the result, which are
 * for looking at and are not compared here.
 */
#include "app/service/edit/edit_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/note/note_sidebar_service_impl.h"
#include "app/tests/support/same_day.h"
#include "app/tests/view/desktop/note_workspace/note_workspace_fixture.h"
#include "app/view/desktop/note/import/import_markdown_dialog.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/mind_map_card_controller.h"
#include "app/view/desktop/note/note_card.h"
#include "app/view/desktop/note/note_card_controller.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/note_sidebar_controller.h"
#include "app/view/desktop/note/note_sidebar_tool_button.h"
#include "app/view/desktop/note/note_sidebar_view.h"
#include "app/view/desktop/note/tag_filter_panel.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "mindmap/widgets/mind_map_widget.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <limits>

namespace tavrio::test {
namespace {

using base::test::wait;

// Adds one sidebar controller to the workspace fixture, plus helpers that store a note and open a
// view. Views opened in one test share this controller, so a keyword or filter set through one
// view still holds for the next.
class NoteListTest : public NoteWorkspaceTest
{
protected:
    // The controller goes before the base teardown. As a member of this derived fixture it would
    // otherwise live until the fixture's destructor, after the base has already torn down what it
    // set up.
    void TearDown() override
    {
        controller.reset();
        NoteWorkspaceTest::TearDown();
    }
    // Stores a note and returns the service's copy, which carries the uuid that later lookups and
    // updates need. Only the rich text type gets a document body; with another type noteContent
    // stays a null string, so a test that needs a real map must build the note itself.
    cloud_client::ZoltNote note(const QString &title, const QString &tags = {},
                                const QString &type = NoteTypes::kRichText)
    {
        cloud_client::ZoltNote n;
        n.title = title;
        n.noteType = type;
        n.noteContent = type == NoteTypes::kRichText ? doc({para(title)}) : QString();
        n.textContent = title;
        n.previewContent = title + QStringLiteral(" 的预览");
        // An empty tags argument leaves the field unset rather than storing an empty string.
        if (!tags.isEmpty())
            n.tags = tags;
        return *wait(NoteServiceImpl::getInstance(spaceId).createNote(n));
    }
    // Views hold this as a raw pointer, so it must outlive them. It does, because the views are
    // locals of the test body and are gone before TearDown resets it.
    std::unique_ptr<NoteSidebarController> controller = std::make_unique<NoteSidebarController>(QStringLiteral("sp"));
    // Shows the view before refreshing, so the refresh result arrives at a view already on screen.
    // The single processEvents call gives the redraw a first chance, but callers still have to
    // wait for the card count they expect.
    std::unique_ptr<NoteSidebarView> openList()
    {
        auto view = std::make_unique<NoteSidebarView>(controller.get());
        view->resize(320, 700);
        view->show();
        wait(controller->refresh());
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(NoteListTest, ShowsTwentyNotesAtMostAndSaysWhyTheListIsEmpty)
{
    {
        // The inner scope destroys this first view before the notes are made, so the empty-space
        // wording is checked on its own.
        auto view = openList();
        EXPECT_TRUE(view->emptyLabel()->isVisible());
        EXPECT_EQ(view->emptyLabel()->text(), NoteSidebarController::kEmpty);
    }
    // 23 is three more than the list may show, so a count of 20 proves the limit and not just a
    // full load. The padded number gives titles 00 to 22.
    for (int i = 0; i < 23; ++i)
        note(QStringLiteral("笔记 %1").arg(i, 2, 10, QLatin1Char('0')));
    auto view = openList();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 20; }));
    EXPECT_FALSE(view->emptyLabel()->isVisible());

    // A search that matches nothing is told apart from an empty space.
    wait(controller->searchNotes(QStringLiteral("不存在的词")));
    // The list redraws on the event loop, later on a busy machine.
    EXPECT_TRUE(waitUntil([&] { return view->cards().isEmpty(); }));
    EXPECT_EQ(view->emptyLabel()->text(), NoteSidebarController::kNoMatch);
    // A keyword alone shows no clear-filters button.
    EXPECT_EQ(view->clearFiltersButton(), nullptr);
    // An empty keyword lifts the search, and the list goes back to its 20 cards, not to 23.
    wait(controller->searchNotes(QString()));
    EXPECT_TRUE(waitUntil([&] { return view->cards().size() == 20; }));
}

TEST_F(NoteListTest, TheSearchClearButtonEmptiesTheFieldAndShowsEveryNoteAgain)
{
    note(QStringLiteral("apple"));
    note(QStringLiteral("banana"));
    auto view = openList();
    // Both notes must be listed before typing, or a count of one could come from a list still
    // loading.
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    QLineEdit *field = view->searchField()->controller();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("apple"));
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 1; }));
    // The same pointer is checked again after the click, so the field has to hide the button
    // rather than delete it.
    QWidget *clear = view->searchField()->clearButton();
    ASSERT_TRUE(clear && clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    // An empty field alone would not prove that the controller dropped its keyword, so that is
    // checked apart from the text.
    EXPECT_TRUE(controller->searchKeyword().isEmpty());
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(NoteListTest, TheDateAndTagFiltersNarrowTheListAndShowOnTheirButtons)
{
    // The notes are made today in UTC too: a date filter compares UTC days.
    const SameDayClock sameDay;
    // The three tags are chosen for the matching check below. The query " Wo " is trimmed and
    // compared without case, so it finds "work" and "Word", while "ow" has the same letters in the
    // wrong order and stays out.
    note(QStringLiteral("工作周报"), QStringLiteral("work"));
    note(QStringLiteral("单词本"), QStringLiteral("Word"));
    note(QStringLiteral("随手记"), QStringLiteral("ow"));
    auto view = openList();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));
    EXPECT_EQ(TagFilterPanel::matching(controller->tagList(), QStringLiteral(" Wo ")),
              (QStringList{QStringLiteral("Word"), QStringLiteral("work")}));

    // Each note carries one tag, so two cards for two chosen tags means a note needs any one of
    // them. If notes had to carry both, the list would be empty.
    wait(controller->setTagFilters({QStringLiteral("work"), QStringLiteral("Word")}));
    // The list redraws on a later turn of the loop, later still on a loaded machine.
    EXPECT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    auto *tag = static_cast<NoteSidebarToolButton *>(view->tagButton());
    // With several tags chosen the button shows their number instead of a name.
    EXPECT_EQ(tag->label(), QStringLiteral("2"));
    EXPECT_TRUE(tag->selected());
    // The button exists only while there is a filter to clear, so the pointer is checked before
    // the click uses it.
    ASSERT_NE(view->clearFiltersButton(), nullptr);
    QTest::mouseClick(view->clearFiltersButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));

    // Every note here was made today: yesterday's filter shows none of them.
    const QDateTime yesterday = QDateTime::currentDateTime().addSecs(-86400);
    // A date filter on its own that matches nothing gives the no-match wording, the same as a
    // failed search, and not the empty-space one.
    wait(controller->setDateFilter(yesterday));
    EXPECT_TRUE(waitUntil([&] { return view->cards().isEmpty(); }));
    EXPECT_EQ(view->emptyLabel()->text(), NoteSidebarController::kNoMatch);
    // Month and day are written without leading zeros, so 5 March reads 3/5.
    EXPECT_EQ(controller->selectedDateLabel(),
              QString::number(yesterday.date().month()) + QLatin1Char('/') + QString::number(yesterday.date().day()));
    // Setting today replaces yesterday's date, with no clearing in between.
    wait(controller->setDateFilter(QDateTime::currentDateTime()));
    EXPECT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));
}

TEST_F(NoteListTest, TheCardReadsTheNoteTypeAndOffersTheMatchingActions)
{
    // One spelling of the note type with what the card should make of it. The copies flag covers
    // both copying as plain text and exporting to PDF, which come and go together.
    struct Case
    {
        QString type;
        QString label;
        bool copies;
    };
    const Case cases[] = {
        {QStringLiteral("richtext"), NoteCardController::kRichLabel, true},
        {QStringLiteral("rich"), NoteCardController::kRichLabel, true},
        {QStringLiteral("mind"), NoteCardController::kMindLabel, false},
        {QStringLiteral("mindmap"), NoteCardController::kMindLabel, false},
        // Capitals: a mind map for the card, but the copy guard is exact.
        {QStringLiteral("MindMap"), NoteCardController::kMindLabel, false},
    };
    for (const Case &c : cases) {
        // These notes live in memory only and are never stored, since the label and menu depend on
        // the type alone.
        cloud_client::ZoltNote n;
        n.title = QStringLiteral("类型");
        n.noteType = c.type;
        // This local hides the fixture's member of the same name. It is declared before the card,
        // which keeps a pointer to it, so the card is destroyed first.
        NoteCardController controller(n);
        NoteCard card(&controller, std::nullopt, false, {});
        EXPECT_EQ(controller.noteTypeLabel(), c.label) << c.type.toStdString();
        // Entries of a submenu are read as parent and child joined by a slash, which is why the
        // expected texts have that form.
        const QStringList texts = noteMenuTexts(card.menuEntries());
        EXPECT_EQ(texts.contains(QStringLiteral("复制/复制纯文本")), c.copies) << c.type.toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("导出/导出为 PDF")), c.copies) << c.type.toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("导出/导出为图片")));
        EXPECT_TRUE(texts.contains(QStringLiteral("移动到文档")));
        // Deleting must stay the last entry for every type, so its position is checked as well as
        // its presence.
        EXPECT_EQ(texts.last(), QStringLiteral("删除笔记"));
    }
}

TEST_F(NoteListTest, ACardFollowsAnEditOfItsNoteOnly)
{
    // Two stored notes give two different uuids, which is what the card has to tell apart.
    const auto mine = note(QStringLiteral("旧标题"));
    const auto other = note(QStringLiteral("别的"));
    NoteCardController controller(mine);
    NoteCard card(&controller, std::nullopt, false, {});
    card.resize(300, 120);
    card.show();
    // Builds the update message: the whole note under the "note" key. The note is taken by value,
    // so the caller's copy keeps its old title.
    auto patched = [](cloud_client::ZoltNote n, const QString &title) {
        n.title = title;
        return base::Json{{"note", n.toJson()}};
    };
    // The unrelated update is sent first, while the card still has its old title to lose.
    wait(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(other.uuid.toString(),
                                                                 patched(other, QStringLiteral("不相干"))));
    // Lets queued deliveries run before the check that nothing changed. Without it the check could
    // pass merely because the message had not arrived yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.note->title, QStringLiteral("旧标题"));
    wait(EditServiceImpl::getInstance(spaceId).notifyNoteUpdated(mine.uuid.toString(),
                                                                 patched(mine, QStringLiteral("新标题"))));
    // The label is fetched anew on each try, since the card may replace it when it takes the new
    // title.
    ASSERT_TRUE(waitUntil([&] { return card.titleLabel() && card.titleLabel()->text() == QStringLiteral("新标题"); }));
}

TEST_F(NoteListTest, ACardKeepsItsMapPreviewThroughTheListsRebuildsAndLaysItOutAgainOnlyForItsOwnNote)
{
    const auto text = note(QStringLiteral("周报"));
    // Built by hand because the note helper leaves the content of a mind map empty, and this test
    // needs nodes to lay out.
    cloud_client::ZoltNote map;
    map.title = QStringLiteral("旅行");
    map.noteType = NoteTypes::kMindMap;
    // The adjacent literals join into one JSON text: root r with two children, a and b. Its only
    // "]}" is at the very end, which the replacement further down relies on.
    const QString twoBranches = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"旅行"},)"
        R"({"uuid":"a","parentId":"r","content":"交通"},{"uuid":"b","parentId":"r","content":"住宿"}]})");
    map.noteContent = twoBranches;
    map = *wait(NoteServiceImpl::getInstance(spaceId).createNote(map));
    auto view = openList();
    // A card's object name is its note's uuid, so a card can be found again after the list has
    // been rebuilt or reordered.
    const auto cardOf = [&](const cloud_client::ZoltNote &n) -> NoteCard * {
        for (NoteCard *card : view->cards())
            if (card->objectName() == n.uuid.toString())
                return card;
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    // The guarded pointers turn null if the card or its preview is deleted. A later comparison
    // therefore cannot succeed by way of a stale address.
    QPointer<NoteCard> mapCard = cardOf(map);
    QPointer<MindMapCard> preview = qobject_cast<MindMapCard *>(mapCard->preview());
    ASSERT_TRUE(preview);
    // The offset has a value only once the map has been laid out, so the pointers recorded next
    // belong to a finished layout.
    ASSERT_TRUE(waitUntil([&] { return preview->controller()->previewOffset().has_value(); }));
    MindMapCardController *previewController = preview->controller();
    EXPECT_EQ(previewController, mapCard->controller().mindMapCardController());
    // Kept only to compare identity later. This pointer and the title label's are never followed
    // after the list rebuilds, so it does not matter if their objects are gone by then.
    const auto *laidOut = previewController->mindMapController();
    const QLabel *mapTitle = mapCard->titleLabel();
    savePicture(*view, QStringLiteral("note-list-map-before"));

    // Another note written from outside, then the selection moved: the list rebuilds
    // twice, the map's card is neither built nor laid out again.
    auto renamed = *stored(text.uuid.toString());
    renamed.title = QStringLiteral("周报（改）");
    wait(NoteServiceImpl::getInstance(spaceId).updateNote(renamed));
    // Waiting for the new title proves that the list has taken in the change. Only then does an
    // unchanged map card say anything.
    ASSERT_TRUE(waitUntil([&] { return cardOf(text) && cardOf(text)->titleLabel()->text() == *renamed.title; }));
    controller->updateCurrentNoteId(map.uuid.toString());
    // The selection must show on the card first, so the identity checks below cover both rebuilds.
    ASSERT_TRUE(waitUntil([&] { return cardOf(map) && cardOf(map)->isSelected(); }));
    ASSERT_EQ(cardOf(map), mapCard.data());
    ASSERT_EQ(mapCard->preview(), preview.data());
    EXPECT_EQ(preview->controller(), previewController);
    EXPECT_EQ(previewController->mindMapController(), laidOut) << "an unrelated change laid the map out again";
    EXPECT_EQ(mapCard->titleLabel(), mapTitle) << "an unrelated change rebuilt the card";

    // Its own note written from outside: the same preview controller takes the new map.
    auto grown = *stored(map.uuid.toString());
    // Works on a copy, because replace edits the string in place. The closing "]}" becomes a third
    // node followed by "]}", so root r now has children a, b and c.
    grown.noteContent = QString(twoBranches)
                            .replace(QStringLiteral("]}"),
                                     QStringLiteral(R"(,{"uuid":"c","parentId":"r","content":"景点"}]})"));
    wait(NoteServiceImpl::getInstance(spaceId).updateNote(grown));
    // Three child titles show that the new content has arrived. The card, its preview and the
    // preview's controller must be the old objects, while the map controller inside must be a new
    // one.
    ASSERT_TRUE(waitUntil([&] { return preview && preview->childTitles().size() == 3; }));
    ASSERT_EQ(cardOf(map), mapCard.data());
    EXPECT_EQ(mapCard->preview(), preview.data());
    EXPECT_EQ(preview->controller(), previewController);
    EXPECT_EQ(previewController->content(), *grown.noteContent);
    EXPECT_NE(previewController->mindMapController(), laidOut);
    EXPECT_EQ(preview->childTitles(),
              (QStringList{QStringLiteral("交通"), QStringLiteral("住宿"), QStringLiteral("景点")}));
    // The new layout has to find its offset before the picture is taken.
    ASSERT_TRUE(waitUntil([&] { return previewController->previewOffset().has_value(); }));
    savePicture(*view, QStringLiteral("note-list-map-after"));

    // A theme change restyles the kept preview as a fresh one would be: its node
    // painter reads the surface's lightness from the canvas.
    useTheme(true);
    // No wait stands between the theme change and these checks, so the kept canvas must already
    // have its new palette when useTheme returns.
    ASSERT_TRUE(preview->canvas());
    EXPECT_EQ(preview->canvas()->palette().window().color().rgb(),
              DesktopLayoutTokens::current().neutralSurfaceColor().rgb());
    savePicture(*view, QStringLiteral("note-list-map-dark"));
}

// A card's text preview is two lines at most, each whole: a note of three
// paragraphs shows its first two, a long paragraph wraps to two lines and
// ends in an ellipsis, and no line is cut through its letters.
TEST_F(NoteListTest, ATextPreviewShowsTwoWholeLinesAtMost)
{
    struct Case
    {
        QString title;
        QString preview;
        // Left empty for the long paragraph, because where it wraps depends on the font and the
        // card's width.
        QStringList firstLines; // the shown lines but the last ellipsis
    };
    const QString longLine = QStringLiteral(
        "a long paragraph of words that wraps over more than two lines of this card, "
        "so its second line is cut with an ellipsis");
    const Case cases[] = {
        {QStringLiteral("三段"),
         QStringLiteral("hello world selection test AFTERMENU\nExample typed after link Z\ntyped right after paste"),
         {QStringLiteral("hello world selection test AFTERMENU"), QStringLiteral("Example typed after link Z")}},
        {QStringLiteral("长段"), longLine, {}},
    };
    for (const Case &c : cases) {
        // The helper writes its own preview text made from the title, so the wanted text goes in
        // through a second save.
        cloud_client::ZoltNote n = note(c.title);
        n.previewContent = c.preview;
        wait(NoteServiceImpl::getInstance(spaceId).updateNote(n));
    }
    auto view = openList();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 2; }));
    savePicture(*view, QStringLiteral("note-list-two-line-previews"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        NoteCard *card = nullptr;
        // The cards may come in any order, so each case finds its own card by title.
        for (NoteCard *each : view->cards())
            if (each->controller().note && each->controller().note->title == c.title)
                card = each;
        ASSERT_TRUE(card && card->preview());
        QWidget *preview = card->preview();
        // A widget lower than the height it asks for at its width would cut a line through its
        // letters.
        EXPECT_GE(preview->height(), preview->heightForWidth(preview->width())) << "a line is cut off";
        auto *text = qobject_cast<DesktopTextBlock *>(preview);
        ASSERT_TRUE(text);
        const QStringList lines = text->shownLines();
        ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('|')).toStdString();
        // Both cases end in an ellipsis (U+2026): the long paragraph because it runs on, and the
        // three paragraphs because the third is left out.
        EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
        if (!c.firstLines.isEmpty()) {
            EXPECT_EQ(lines.first(), c.firstLines.first());
            // Only the start is compared, since the ellipsis follows the paragraph's own words on
            // this line.
            EXPECT_TRUE(lines.last().startsWith(c.firstLines.last())) << lines.last().toStdString();
        }
    }
}

TEST_F(NoteListTest, TheListOfCardsInLightAndDark)
{
    // The three notes cover a tagged card, a title too long for its card, and a mind map without
    // content.
    note(QStringLiteral("周会纪要"), QStringLiteral("work"));
    note(QStringLiteral("一个很长很长的标题，用来看省略号是否在卡片的右侧正确出现"));
    note(QStringLiteral("思维导图"), {}, NoteTypes::kMindMap);
    for (const bool dark : {false, true}) {
        // The theme is set before the view is built, so each pass draws a fresh view in its own
        // theme. The notes stay stored between passes, so both expect three cards.
        useTheme(dark);
        auto view = openList();
        ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));
        savePicture(*view, dark ? QStringLiteral("note-list-dark") : QStringLiteral("note-list-light"));
        // A panel on its own with fixed tags, one of them ticked, so the picture shows both states
        // whatever the list holds.
        TagFilterPanel panel({QStringLiteral("work"), QStringLiteral("Word"), QStringLiteral("生活")},
                             {QStringLiteral("work")});
        savePicture(panel, dark ? QStringLiteral("tag-filter-dark") : QStringLiteral("tag-filter-light"));
    }
}

// Over the page's long list of tagged notes, the tag filter opens whole: the
// popup inside the window, its panel, search field and buttons inside the card.
TEST_F(NoteListTest, TheTagFilterOverALongListFitsTheWindowWhole)
{
    // Each note has two tags split at the comma. The number runs i % 40, so notes 0 and 40 share
    // tag 00. That makes 40 numbered tags and one common tag, the 41 awaited below.
    for (int i = 0; i < 200; ++i)
        note(QStringLiteral("笔记 %1").arg(i, 3, 10, QLatin1Char('0')),
             QStringLiteral("项目标签 %1,工作").arg(i % 40, 2, 10, QLatin1Char('0')));
    window->resize(1600, 1000);
    Routes::webRouter().view()->setGeometry(0, 0, 1600, 1000);
    go(QStringLiteral("/note"));
    ASSERT_TRUE(waitUntil([&] { return page() && page()->sidebarView()->cards().size() == 20; }));
    NoteSidebarView *list = page()->sidebarView();
    // The panel must open over the full set of tags, or a shorter list could fit the window
    // without proving anything.
    ASSERT_TRUE(waitUntil([&] { return NoteSidebarServiceImpl::getInstance(spaceId).allNoteTags().size() == 41; }));
    QTest::mouseClick(list->tagButton(), Qt::LeftButton);
    TagFilterPanel *panel = nullptr;
    // The assignment inside the condition looks the panel up again on each try and leaves the
    // found pointer for the steps below.
    ASSERT_TRUE(waitUntil([&] { return (panel = window->findChild<TagFilterPanel *>()) && panel->isVisible(); }));
    QCoreApplication::processEvents();
    // The card the menu draws: its scroll area's viewport is what shows.
    QScrollArea *scroll = nullptr;
    // Walks up from the panel and stops at the nearest scroll area around it.
    for (QWidget *w = panel->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea *>(w);
    ASSERT_TRUE(scroll);
    // The visible part is put into window coordinates, so it can be compared with the window here
    // and with each part below.
    const QRect shown(scroll->viewport()->mapTo(window.get(), QPoint()), scroll->viewport()->size());
    EXPECT_TRUE(window->rect().contains(shown))
        << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    // Finds a button by its visible text. When none matches it returns null, which the loop below
    // reports as a failure.
    const auto button = [panel](const char *text) -> QWidget * {
        for (auto *b : panel->findChildren<QAbstractButton *>())
            if (b->text() == QString::fromUtf8(text))
                return b;
        return nullptr;
    };
    for (QWidget *part : std::initializer_list<QWidget *>{panel, panel->searchField(), button("应用"), button("清空"),
                                                          button("取消")}) {
        ASSERT_TRUE(part);
        const QRect at(part->mapTo(window.get(), QPoint()), part->size());
        // The whole rectangle must lie inside the visible part, so a button scrolled half out of
        // view fails too.
        EXPECT_TRUE(shown.contains(at)) << qPrintable(part->accessibleName()) << " at " << at.x() << "," << at.y()
                                        << " " << at.width() << "x" << at.height() << " in " << shown.x() << ","
                                        << shown.y() << " " << shown.width() << "x" << shown.height();
    }
    savePicture(*window, QStringLiteral("note-list-tag-filter-over-200-notes"));
}

// The tag filter by keyboard alone: it opens with the keyboard in its search
// field, Tab reaches the first tag, Space and Enter tick a tag and leave the
// keyboard on it, the arrows walk the tags, and 应用 filters the list. Each
// tag reads to assistive tools as a check box that says whether it is ticked,
// and the popup by its title.
TEST_F(NoteListTest, TheTagFilterIsUsedByKeyboardAndReadAsCheckBoxes)
{
    // One separate tag for each note, so ticking two tags must leave exactly two cards.
    note(QStringLiteral("周会"), QStringLiteral("工作"));
    note(QStringLiteral("菜谱"), QStringLiteral("生活"));
    note(QStringLiteral("旅行"), QStringLiteral("假期"));
    window->resize(1600, 1000);
    Routes::webRouter().view()->setGeometry(0, 0, 1600, 1000);
    go(QStringLiteral("/note"));
    ASSERT_TRUE(waitUntil([&] { return page() && page()->sidebarView()->cards().size() == 3; }));
    NoteSidebarView *list = page()->sidebarView();
    ASSERT_TRUE(waitUntil([&] { return NoteSidebarServiceImpl::getInstance(spaceId).allNoteTags().size() == 3; }));
    // Qt reports a focus widget only for the active window, and the key presses below go to that
    // widget.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::mouseClick(list->tagButton(), Qt::LeftButton);
    TagFilterPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (panel = window->findChild<TagFilterPanel *>()) && panel->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return panel->searchField()->hasFocus(); }));
    // Keys go to whichever widget has focus at that moment, so each press also tests where the one
    // before it left the keyboard.
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    const auto focused = [] { return qobject_cast<QAbstractButton *>(QApplication::focusWidget()); };
    // Role, name and ticked state as one tuple. The state is a bit field, so it is turned into a
    // plain bool before it is compared.
    const auto read = [](QWidget *w) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
        return std::tuple{a->role(), a->text(QAccessible::Name), bool(a->state().checked)};
    };
    press(Qt::Key_Tab);
    QAbstractButton *first = focused();
    ASSERT_TRUE(first);
    // The name comes from the panel itself, so the test does not depend on the order in which it
    // lists the tags.
    const QString firstTag = panel->shownTags().value(0);
    EXPECT_EQ(read(first), std::tuple(QAccessible::CheckBox, firstTag, false));
    press(Qt::Key_Space);
    EXPECT_EQ(focused(), first);
    EXPECT_EQ(read(first), std::tuple(QAccessible::CheckBox, firstTag, true));
    press(Qt::Key_Down);
    QAbstractButton *second = focused();
    ASSERT_TRUE(second && second != first);
    const QString secondTag = panel->shownTags().value(1);
    EXPECT_EQ(second->accessibleName(), secondTag);
    press(Qt::Key_Return);
    EXPECT_EQ(focused(), second);
    EXPECT_TRUE(read(second) == std::tuple(QAccessible::CheckBox, secondTag, true));
    // The panel holds both ticks as its working set, and the list is filtered only once they are
    // applied.
    EXPECT_EQ(panel->workingSet(), (QStringList{firstTag, secondTag}));
    // The popup is named by its title.
    QWidget *entry = panel->parentWidget();
    EXPECT_EQ(QAccessible::queryAccessibleInterface(entry)->text(QAccessible::Name), TagFilterPanel::kTitle);
    savePicture(*window, QStringLiteral("note-list-tag-filter-by-keyboard"));
    // Past the last tag, 清空, 取消 and 应用.
    for (int i = 0; i < 8 && !(focused() && focused()->text() == QStringLiteral("应用")); ++i)
        press(Qt::Key_Tab);
    ASSERT_TRUE(focused() && focused()->text() == QStringLiteral("应用"));
    press(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return list->cards().size() == 2; })) << list->cards().size();
    QStringList applied = NoteSidebarServiceImpl::getInstance(spaceId).selectedTags();
    // Both lists are sorted, because only which tags were applied matters and not their order.
    applied.sort();
    QStringList ticked{firstTag, secondTag};
    ticked.sort();
    EXPECT_EQ(applied, ticked);
}

// What an assistive tool reads of the cards: the names of their parent's
// accessible children that are cards on show, in the tree's order, each
// marked where its place in the tree or on screen disagrees with the card.
QStringList cardsAsRead(const NoteSidebarView &view)
{
    const QList<NoteCard *> cards = view.cards();
    if (cards.isEmpty())
        return {};
    // Takes the first card's parent as the parent of them all, since that is where the tree lists
    // the cards as children.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(cards.first()->parentWidget());
    QStringList read;
    // Starting values below any real index or position, so the first card cannot fail the order
    // checks.
    int lastIndex = -1;
    int lastTop = std::numeric_limits<int>::min();
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        auto *card = child ? qobject_cast<NoteCard *>(child->object()) : nullptr;
        // Children that are not cards, and cards not on show, are skipped and do not count as out
        // of order.
        if (!card || child->state().invisible)
            continue;
        const QRect rect = child->rect();
        const int index = list->indexOfChild(child);
        // A card is in place when its rectangle matches the widget on screen, its index and top
        // edge both come after the previous card's, and a hit test at its centre finds that same
        // card.
        const bool placed = rect == QRect(card->mapToGlobal(QPoint()), card->size()) && index > lastIndex
                            && rect.top() > lastTop && list->childAt(rect.center().x(), rect.center().y()) == child;
        // The mark makes a misplaced card's name differ from the plain one, so 甲(错位) fails a
        // comparison with 甲 and shows the culprit in the message.
        read << (placed ? child->text(QAccessible::Name) : child->text(QAccessible::Name) + QStringLiteral("(错位)"));
        // Updated for a misplaced card as well, so each card is judged against the one read just
        // before it.
        lastIndex = index;
        lastTop = rect.top();
    }
    return read;
}

// A save moves its note's card to the top of 最近更新 and a new note comes in
// on top: the accessibility tree gives the cards the list's order and places,
// already when the one reorder event of each change reaches the bridge.
TEST_F(NoteListTest, AssistiveToolsReadTheCardsInTheListsOrderAndPlacesAfterItReorders)
{
    const QStringList titles{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    for (const QString &title : titles)
        note(title);
    auto view = openList();
    ASSERT_TRUE(waitUntil([&] { return view->cards().size() == 3; }));

    // Offscreen Qt has no platform bridge to hear the events, so the test
    // reads the tree at the moment the view says it told the bridge.
    int reorders = 0;
    QStringList staleReorders;
    // Connected after the first three cards are up, so filling the list at the start is not
    // counted.
    QObject::connect(view.get(), &NoteSidebarView::cardsReordered, view.get(), [&] {
        ++reorders;
        QStringList listed;
        for (NoteCard *card : view->cards())
            listed << card->accessibleName();
        // Compares the tree with the view's own cards at the moment of the signal. A mismatch is
        // recorded and not asserted here, so the step goes on and the failure is reported at the
        // end.
        if (cardsAsRead(*view) != listed)
            staleReorders << cardsAsRead(*view).join(QLatin1Char(' ')) + QStringLiteral(" / ")
                                 + listed.join(QLatin1Char(' '));
    });

    const auto titlesOf = [](const QList<NoteCard *> &cards) {
        QStringList read;
        for (NoteCard *card : cards)
            read << card->accessibleName();
        return read;
    };
    // Saves a note under its title with 改 added, which also makes it the latest updated. A failed
    // assertion inside leaves only this lambda, and the step's wait then fails in the test itself.
    const auto save = [&](const QString &title) {
        auto listed = NoteSidebarServiceImpl::getInstance(spaceId).notes();
        auto it = std::find_if(listed.begin(), listed.end(), [&](const auto &n) { return n.title == title; });
        ASSERT_NE(it, listed.end()) << title.toStdString();
        // A copy is changed, so the list the service returned is left as it was.
        cloud_client::ZoltNote saved = *it;
        saved.title = title + QStringLiteral("改");
        wait(NoteServiceImpl::getInstance(spaceId).updateNote(saved));
    };
    struct Step
    {
        std::function<void()> act;
        QStringList order;
    };
    // Notes made in one millisecond may list either way: the steps start from the list as it stands.
    const QStringList first = titlesOf(view->cards());
    const QString top = first[0], middle = first[1], bottom = first[2];
    const QString changed = QStringLiteral("改");
    // If the list starts as 丙 乙 甲, saving the bottom gives 甲改 丙 乙, saving the old top gives 丙改 甲改
    // 乙, and the new note gives 丁 丙改 甲改 乙.
    const std::vector<Step> steps{
        {[&] { save(bottom); }, {bottom + changed, top, middle}},
        {[&] { save(top); }, {top + changed, bottom + changed, middle}},
        {[&] { note(QStringLiteral("丁")); }, {QStringLiteral("丁"), top + changed, bottom + changed, middle}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i].act();
        ASSERT_TRUE(waitUntil([&] { return titlesOf(view->cards()) == steps[i].order; }))
            << i << ": " << titlesOf(view->cards()).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(waitUntil([&] { return cardsAsRead(*view) == steps[i].order; }))
            << i << ": " << cardsAsRead(*view).join(QLatin1Char(' ')).toStdString();
        // Exactly one reorder for each change, so the count after step i is i + 1. Both a missing
        // event and a doubled one fail here.
        EXPECT_EQ(reorders, int(i) + 1) << i;
    }
    EXPECT_TRUE(staleReorders.isEmpty()) << staleReorders.join(QLatin1Char('|')).toStdString();
    savePicture(*view, QStringLiteral("note-list-after-reorders"));
}

// Notes imported through the dialog over the empty list: the list shows them
// as they come, and so does what the dialog shows of the window behind it.
TEST_F(NoteListTest, TheListBehindTheImportDialogShowsTheNotesAsTheyCome)
{
    window->resize(1600, 1000);
    Routes::webRouter().view()->setGeometry(0, 0, 1600, 1000);
    go(QStringLiteral("/note"));
    ASSERT_TRUE(waitUntil([&] {
        return page() && page()->sidebarView()->emptyLabel()->isVisible()
               && page()->sidebarView()->emptyLabel()->text() == NoteSidebarController::kEmpty;
    }));
    NoteSidebarView *list = page()->sidebarView();
    QTemporaryDir files;
    QStringList paths;
    // Three small Markdown files, each with a heading and a body. The QFile is local to the pass,
    // so its data is flushed and the file closed before the import reads it.
    for (int i = 0; i < 3; ++i) {
        paths << files.filePath(QStringLiteral("导入 %1.md").arg(i));
        QFile file(paths.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("# 第 %1 篇\n\n正文\n").arg(i).toUtf8());
    }
    // The guarded pointer turns null when the host is deleted, which the last wait uses to tell
    // that dismissing it has finished.
    QPointer<DesktopDialogHost> host = note_import::ImportMarkdownDialog::createHost(window.get());
    auto shown = showDesktopDialog(host);
    ASSERT_TRUE(waitUntil([&] { return host && host->isVisible(); }));
    auto *content = dynamic_cast<note_import::ImportMarkdownDialogContent *>(host->dialog());
    ASSERT_TRUE(content);
    auto *run = content->controller();
    // Hands the paths straight to the dialog's controller, so no file picker has to open.
    run->addPickedFiles(paths);
    // The sidebar as it lies under the barrier, and as the barrier shows it.
    const auto behind = [&] {
        const QRect area(list->mapTo(window.get(), QPoint()), list->size());
        // Both pictures are brought to one format without alpha, so the comparison is about
        // colours alone.
        return std::pair{window->grab(area).toImage().convertToFormat(QImage::Format_RGB32),
                         host->grab(area).toImage().convertToFormat(QImage::Format_RGB32)};
    };
    run->startImport();
    // The import must be complete before the cards are counted. The dialog is still open at this
    // point, so the list has to update while it lies underneath.
    ASSERT_TRUE(waitUntil([&] { return run->currentStep() == note_import::ImportMarkdownStep::completed; }));
    EXPECT_TRUE(waitUntil([&] { return list->cards().size() == 3; })) << list->cards().size();
    EXPECT_FALSE(list->emptyLabel()->isVisible());
    // Both pictures are taken again on each try, since either may be a redraw behind the other.
    EXPECT_TRUE(waitUntil([&] {
        const auto [under, seen] = behind();
        return under == seen;
    }));
    savePicture(*host, QStringLiteral("note-list-behind-import-result"));
    host->dismiss();
    EXPECT_TRUE(waitUntil([&] { return host.isNull(); }));
}

} // namespace
} // namespace tavrio::test
