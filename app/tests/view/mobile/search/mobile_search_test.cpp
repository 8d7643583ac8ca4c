/*
 * Exercises the mobile search from typed keywords, tabs and filters through to cards, menus,
 * routes and pictures. Most tests seed records, open the page, act on a widget or the controller,
 * and then wait for the search to settle before reading hits, because answers arrive through the
 * event loop. Where the order of answers matters, single-shot timers serve as gates that hold a
 * query or tag load until the test starts them. Two tests need no page: one drives the filter
 * controller directly, the other checks the locations hits lead to.
 */
#include "app/route/page_registry.h"
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/service/search/task_node_search_result.h"
#include "app/service/search/task_search_result.h"
#include "app/tests/support/same_day.h"
#include "app/tests/view/mobile/search/mobile_search_fixture.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/search/mobile_filter_tag_chip.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/search/mobile_search_field.h"
#include "app/view/mobile/search/mobile_search_filter_drawer.h"
#include "app/view/mobile/search/mobile_search_pages.h"
#include "app/view/mobile/search/mobile_search_result_card.h"
#include "app/view/mobile/search/mobile_search_texts.h"
#include "app/view/mobile/search/mobile_search_type_bar.h"
#include "app/widgets/app/toast.h"
#include "base/next_signal.h"
#include "ui_kit/popup/drop_menu_panel.h"
#include "ui_kit/tests/gallery.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>

#include <QHash>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>

#include <stdexcept>

namespace tavrio::test {
namespace {

namespace stexts = mobile_search_texts;
using Controller = MobileSearchController;

// A day filter compares the UTC day of each creation with the local day
// picked: made at this moment, a note is on that day in both.
QDateTime madeOn(int year, int month, int day)
{
    return sameDayEverywhere(QDate(year, month, day));
}

// The note query with "ab" held back until the gate fires.
QCoro::Task<QList<cloud_client::ZoltNote>> heldNotes(GlobalSearchSources real, std::shared_ptr<QTimer> gate,
                                                     std::shared_ptr<int> heldDone, QString keyword, QStringList tags,
                                                     QString day)
{
    // Just the exact keyword ab waits. The empty first search, a and abc pass straight through, so
    // a newer answer can overtake the held one.
    const bool held = keyword == QStringLiteral("ab");
    if (held)
        co_await base::nextSignal(gate.get(), &QTimer::timeout);
    auto notes = co_await real.notes(keyword, tags, day);
    // Counted after the real query has answered, so 1 means that the late answer is about to go
    // back to its caller.
    if (held)
        ++*heldDone;
    co_return notes;
}

TEST_F(MobileSearchTest, AnOlderKeywordAnsweringLastLeavesTheNewerHits)
{
    // Both notes contain ab but just the second contains abc. A late ab answer that was wrongly
    // taken over would therefore bring the first note back into the list.
    addNote(QStringLiteral("ab 一"), QStringLiteral("只含 ab"));
    addNote(QStringLiteral("abc 二"), QStringLiteral("含 abc"));
    auto gate = std::make_shared<QTimer>();
    gate->setSingleShot(true);
    auto heldDone = std::make_shared<int>(0);
    GlobalSearchSources sources = GlobalSearchSources::forSpace(spaceId);
    const GlobalSearchSources real = sources;
    // A plain lambda that passes copies on. The coroutine frame of heldNotes then owns the
    // sources, gate and counter, and does not rely on the lambda's captures while it is suspended.
    sources.notes = [real, gate, heldDone](QString keyword, QStringList tags, QString day) {
        return heldNotes(real, gate, heldDone, std::move(keyword), std::move(tags), std::move(day));
    };
    open({}, sources);
    EXPECT_TRUE(page->field()->hasFocus()) << "the field is focused when the page opens";

    // Typed in two steps so that ab gets a query of its own before abc follows. If ab were never
    // queried, the wait for heldDone below would time out.
    QTest::keyClicks(page->field(), QStringLiteral("ab"));
    QTest::keyClicks(page->field(), QStringLiteral("c"));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && hitNames() == QStringList{QStringLiteral("abc 二")}; }));
    EXPECT_EQ(*heldDone, 0) << "the ab query is still held";

    // A zero timer fires when the event loop next runs, which happens inside the wait below, so
    // the ab query resumes there.
    gate->start(0);
    ASSERT_TRUE(waitUntil([&] { return *heldDone == 1; }));
    // heldDone rises just before the coroutine returns its notes. The extra time lets that answer
    // reach the controller, so that the check below looks at the list after the late arrival and
    // not before it.
    QTest::qWait(30);
    EXPECT_EQ(hitNames(), QStringList{QStringLiteral("abc 二")}) << "the superseded ab answer is dropped";
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_EQ(page->resultArea()->currentWidget(), page->list());
}

TEST_F(MobileSearchTest, TaskItemsIgnoreTheTagWhileTasksKeepIt)
{
    // One task has the tag and the other has none, and each owns one item. With the tag set, the
    // task search finds one hit, while the item search must find both items to show that the tag
    // does not apply there.
    const QString tagged = addTask(QStringLiteral("报告"), QStringLiteral("工作"));
    const QString plain = addTask(QStringLiteral("买菜"));
    addItem(tagged, QStringLiteral("起草"));
    addItem(plain, QStringLiteral("列清单"));
    open({{QStringLiteral("tag"), QStringLiteral("工作")}, {QStringLiteral("type"), QStringLiteral("任务")}});
    EXPECT_EQ(hitNames(), QStringList{QStringLiteral("报告")});
    EXPECT_EQ(page->field()->placeholderText(), stexts::kHintWithTag);
    EXPECT_TRUE(page->typeBar()->isFilterActive());

    page->openFilterDrawer();
    MobileSearchFilterDrawer *drawer = page->filterDrawer();
    ASSERT_TRUE(drawer);
    ASSERT_TRUE(drawer->modeSection()->isVisible()) << "tasks searched: the mode radios show";
    // Changing the mode starts a new search while the drawer stays open; no closing or confirming
    // is needed.
    tap(drawer->taskNodeRadio());
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->results.size() == 2; }));
    EXPECT_EQ(ctl()->taskSearchMode, Controller::kTaskNodeMode);
    EXPECT_TRUE(ctl()->hasTagFilter()) << "the tag stays set, it just does not apply";
    EXPECT_EQ(ctl()->results.first()->type, QStringLiteral("任务项"));
}

TEST_F(MobileSearchTest, FilterDrawerHandsEveryChoiceToTheSearch)
{
    addNote(QStringLiteral("周报"), QStringLiteral("x"), QStringLiteral("工作"), madeOn(2024, 3, 2));
    addNote(QStringLiteral("菜谱"), QStringLiteral("x"), QStringLiteral("生活"), madeOn(2024, 3, 1));
    addTask(QStringLiteral("任务一"), QStringLiteral("项目"));
    MobileSearchFilterDrawer::setDatePickerForTesting(
        [](QWidget *, std::optional<QDate>) -> QCoro::Task<std::optional<QDate>> { co_return QDate(2024, 3, 2); });
    open();
    ASSERT_EQ(ctl()->results.size(), 2);

    tap(page->typeBar()->filterButton());
    MobileSearchFilterDrawer *drawer = page->filterDrawer();
    ASSERT_TRUE(drawer);
    // The tag load may already have answered on a fast machine; until it does, a circle shows.
    EXPECT_EQ(drawer->tagSpinner()->isVisible(), drawer->controller()->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !drawer->controller()->isLoading(); }));
    ASSERT_TRUE(drawer->chip(QStringLiteral("工作")) && drawer->chip(QStringLiteral("生活")));
    EXPECT_FALSE(drawer->tagSpinner()->isVisible());
    EXPECT_FALSE(drawer->clearTagButton()->isVisible());
    EXPECT_FALSE(drawer->clearDateButton()->isVisible());
    EXPECT_FALSE(drawer->modeSection()->isVisible()) << "notes searched: no radios";
    // The drawer takes a fixed share of the 390 pixel window, cut down to whole pixels.
    EXPECT_EQ(drawer->width(), int(390 * MobileRightDrawer::kWidthShare));

    tap(drawer->chip(QStringLiteral("工作")));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && hitNames() == QStringList{QStringLiteral("周报")}; }));
    EXPECT_TRUE(drawer->chip(QStringLiteral("工作"))->isSelected());
    EXPECT_TRUE(drawer->clearTagButton()->isVisible());
    tap(drawer->chip(QStringLiteral("生活")));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && hitNames() == QStringList{QStringLiteral("菜谱")}; }));
    EXPECT_EQ(ctl()->tagFilter, QStringLiteral("生活")) << "one tag at most: the other takes over";
    tap(drawer->chip(QStringLiteral("生活")));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->results.size() == 2; }));
    EXPECT_FALSE(ctl()->hasTagFilter()) << "tapping the selected chip clears the filter";

    tap(drawer->dateButton());
    ASSERT_TRUE(waitUntil([&] { return settledPage() && hitNames() == QStringList{QStringLiteral("周报")}; }));
    EXPECT_EQ(drawer->dateButton()->text(), QStringLiteral("2024-03-02"));
    EXPECT_TRUE(drawer->clearDateButton()->isVisible());
    EXPECT_TRUE(page->filterStrip()->isVisible());
    EXPECT_EQ(page->filterStripText(), QStringLiteral("日期：2024-03-02"));
    // Both filters hold together from here on; the strip names the day first, then the tag.
    tap(drawer->chip(QStringLiteral("工作")));
    ASSERT_TRUE(waitUntil([&] { return settledPage(); }));
    EXPECT_EQ(page->filterStrip()->toolTip(), QStringLiteral("日期：2024-03-02 · 标签：工作"));
    tap(drawer->clearDateButton());
    ASSERT_TRUE(waitUntil([&] { return settledPage() && !ctl()->hasDateFilter(); }));
    // The tag 工作 is still set at this point, yet the strip goes: a tag alone does not show it.
    EXPECT_FALSE(page->filterStrip()->isVisible());
    EXPECT_EQ(drawer->dateButton()->text(), stexts::kPickDate);

    tap(drawer->closeButton());
    // The drawer may take some time to go. Waiting until the page holds none keeps the next
    // opening from meeting the old one, and the drawer pointer must be fetched again afterwards.
    ASSERT_TRUE(waitUntil([&] { return !page->filterDrawer(); }));

    // The note tag stays while documents are searched: shown first, selected.
    tap(page->typeBar()->tab(Controller::kDocType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->type == Controller::kDocType; }));
    page->openFilterDrawer();
    drawer = page->filterDrawer();
    ASSERT_TRUE(waitUntil([&] { return !drawer->controller()->isLoading(); }));
    ASSERT_FALSE(drawer->chips().isEmpty());
    EXPECT_EQ(drawer->chips().first()->text(), QStringLiteral("工作"));
    EXPECT_TRUE(drawer->chips().first()->isSelected());
    tap(drawer->closeButton());
    ASSERT_TRUE(waitUntil([&] { return !page->filterDrawer(); }));

    tap(page->typeBar()->tab(Controller::kTaskType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->type == Controller::kTaskType; }));
    page->openFilterDrawer();
    drawer = page->filterDrawer();
    ASSERT_TRUE(waitUntil([&] { return !drawer->controller()->isLoading(); }));
    // The tags on offer follow the type searched. 项目 belongs to the task alone, so its chip shows
    // that the task tags were loaded.
    EXPECT_EQ(drawer->controller()->loadedTagType(), TagPopupController::kTaskType);
    EXPECT_TRUE(drawer->chip(QStringLiteral("项目"))) << "the task tags";
    EXPECT_TRUE(drawer->modeSection()->isVisible());
    MobileSearchFilterDrawer::setDatePickerForTesting({});
}

TEST_F(MobileSearchTest, AnOvertakenTagLoadLeavesTheNewerLoadingFlag)
{
    // The controller gets empty sources because no search runs here; the filter controller just
    // reads its type.
    MobileSearchController search({}, GlobalSearchSources{});
    MobileSearchFilterController filter(&search);
    auto gates = std::make_shared<QHash<QString, std::shared_ptr<QTimer>>>();
    // One gate for each kind lets the test choose the order in which the two loads finish.
    for (const QString &kind : {TagPopupController::kNoteType, TagPopupController::kTaskType}) {
        auto gate = std::make_shared<QTimer>();
        gate->setSingleShot(true);
        gates->insert(kind, gate);
    }
    // The loader answers with the kind itself, so the tag list at the end tells whose answer was
    // kept. Its capture is read before the first suspension; after that it needs only its own
    // parameter and local gate.
    filter.setTagLoader([gates](QString kind) -> QCoro::Task<QStringList> {
        std::shared_ptr<QTimer> gate = gates->value(kind);
        co_await base::nextSignal(gate.get(), &QTimer::timeout);
        co_return QStringList{kind};
    });
    // A QCoro task starts at once and runs to its first wait, so the note load is already held at
    // its gate when the type changes below. The new type is what makes a second load necessary.
    auto first = filter.initTagsIfNeeded();
    search.type = Controller::kTaskType;
    auto second = filter.initTagsIfNeeded();
    ASSERT_TRUE(filter.isLoading());
    // The older load is let go first, while the newer one still waits. If it cleared the flag on
    // its way out, the spinner would vanish with the task tags still missing.
    gates->value(TagPopupController::kNoteType)->start(0);
    finishWithin(std::move(first));
    EXPECT_TRUE(filter.isLoading()) << "the note load was overtaken: the task load's flag stays";
    gates->value(TagPopupController::kTaskType)->start(0);
    finishWithin(std::move(second));
    EXPECT_FALSE(filter.isLoading());
    EXPECT_EQ(filter.tagController().filterTags, QStringList{TagPopupController::kTaskType});
}

TEST_F(MobileSearchTest, RouteInputsBlankKeywordsAndRetry)
{
    // Two notes more than the 20 that are listed without a keyword, made one minute apart so that
    // 21 is the newest. Numbers are padded to two digits: 3 becomes 笔记 03, which lets the keyword
    // 03 below match one note.
    for (int i = 0; i < 22; ++i)
        addNote(QStringLiteral("笔记 %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("x"), {},
                madeOn(2024, 1, 1).addSecs(i * 60));
    open({{QStringLiteral("type"), QStringLiteral("消息")}});
    EXPECT_EQ(ctl()->type, Controller::kNoteType) << "a type that is no tab is ignored";
    EXPECT_EQ(ctl()->results.size(), 20) << "the 20 newest notes";
    EXPECT_EQ(ctl()->results.first()->name, QStringLiteral("笔记 21"));
    QTest::keyClicks(page->field(), QStringLiteral("   "));
    ASSERT_TRUE(waitUntil([&] { return settledPage(); }));
    EXPECT_EQ(ctl()->results.size(), 20) << "blanks search like an empty keyword";

    // The three blanks are still in the field, so it now holds them followed by 03. The single hit
    // shows that leading blanks do not count.
    QTest::keyClicks(page->field(), QStringLiteral("03"));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->results.size() == 1; }));
    tap(page->field()->clearButton());
    EXPECT_TRUE(page->field()->text().isEmpty());
    EXPECT_EQ(ctl()->results.size(), 1) << "the close icon starts no search";

    // Shared, because the lambda is copied into the sources; a plain bool captured by value could
    // not be switched off later from the test.
    auto failing = std::make_shared<bool>(true);
    GlobalSearchSources sources = GlobalSearchSources::forSpace(spaceId);
    const GlobalSearchSources real = sources;
    // There is no co_await in this lambda, so it is an ordinary function and throws from the call
    // itself, before any task exists to be awaited.
    sources.notes = [real, failing](QString k, QStringList tags,
                                    QString day) -> QCoro::Task<QList<cloud_client::ZoltNote>> {
        if (*failing)
            throw std::runtime_error("boom");
        return real.notes(std::move(k), std::move(tags), std::move(day));
    };
    // Replaces the first window and page. A failed search also counts as settled, since it was
    // started and is no longer loading, so open() returns normally.
    open({{QStringLiteral("type"), QStringLiteral("笔记")}}, sources);
    EXPECT_EQ(page->resultArea()->currentWidget(), page->errorView());
    *failing = false;
    // The retry repeats the search with the same sources, which now answer, and has to clear the
    // error as well.
    tap(page->retryButton());
    ASSERT_TRUE(waitUntil([&] { return settledPage() && !ctl()->hasError; }));
    EXPECT_EQ(ctl()->results.size(), 20);
}

TEST_F(MobileSearchTest, EveryHitGetsItsCardAsTheListScrolls)
{
    for (int i = 0; i < 30; ++i)
        addTask(QStringLiteral("任务 %1").arg(i));
    open({{QStringLiteral("type"), QStringLiteral("任务")}});
    ASSERT_EQ(ctl()->results.size(), 30);
    EXPECT_LT(page->cards().size(), 30) << "cards are made a slice at a time";
    QScrollBar *bar = page->list()->verticalScrollBar();
    // The bar is pushed to its end on each poll, because a new slice of cards makes the list
    // longer and raises the maximum. A single jump would stop at the end of the first slices.
    ASSERT_TRUE(waitUntil([&] {
        bar->setValue(bar->maximum());
        return page->cards().size() == 30;
    }));
    // The last card carries the last hit, so the slices were added in the order of the results.
    EXPECT_EQ(page->cards().last()->hit(), ctl()->results.last());
}

TEST_F(MobileSearchTest, TheRoutesPageTakesItsInputsAndARepeatedVisitSearchesAgain)
{
    addNote(QStringLiteral("周报"), QStringLiteral("x"), QStringLiteral("工作"), madeOn(2024, 3, 2));
    addDoc(QStringLiteral("设计文档"), QStringLiteral("y"));
    registerMobileSearchPages();
    const auto build = PageRegistry::find(QStringLiteral("MobileSearchPage"));
    const auto update = PageRegistry::findUpdater(QStringLiteral("MobileSearchPage"));
    ASSERT_TRUE(build && update);
    const auto match = RouteTable::match(QStringLiteral("/mobile/search"));
    ASSERT_TRUE(match && match->entry);
    const RouteEntry &entry = *match->entry;
    // The route's own reader takes the extra map, as a note's information panel passes it.
    RouteState state;
    state.path = QStringLiteral("/mobile/search");
    // The date comes with a time of day, 9:30, but just the day counts: the text below is
    // 2024-03-02, and the note made on that day is found.
    state.extra = QVariantMap{{QStringLiteral("tag"), QStringLiteral("工作")},
                              {QStringLiteral("type"), QStringLiteral("笔记")},
                              {QStringLiteral("date"), QDateTime(QDate(2024, 3, 2), QTime(9, 30))}};
    const RouteInputs inputs = entry.read(state);
    // The builder returns a widget that this test owns. The fixture's page stays null here, so
    // settledPage() cannot be used and the waits look at this page's own controller.
    std::unique_ptr<QWidget> built(build({}, inputs, entry));
    auto *search = qobject_cast<MobileSearchPage *>(built.get());
    ASSERT_TRUE(search);
    built->show();
    MobileSearchController *c = search->controller();
    ASSERT_TRUE(waitUntil([&] { return c->searchCount() > 0 && !c->isLoading(); }));
    EXPECT_EQ(c->dateText(), QStringLiteral("2024-03-02"));
    ASSERT_EQ(c->results.size(), 1);
    EXPECT_EQ(c->results.first()->name, QStringLiteral("周报"));

    // The second visit names a type but no tag, so the tag of the first visit must go instead of
    // narrowing the documents.
    RouteInputs next;
    next.inputs = {{QStringLiteral("type"), QStringLiteral("文档")}};
    // The page has already settled, so waiting for a count above zero would succeed at once on the
    // old results. The count taken before the update tells the new search apart.
    const int before = c->searchCount();
    update(built.get(), {}, next, entry);
    ASSERT_TRUE(waitUntil([&] { return c->searchCount() > before && !c->isLoading(); }));
    EXPECT_EQ(c->type, Controller::kDocType);
    EXPECT_FALSE(c->hasTagFilter());
    EXPECT_EQ(c->results.size(), 1);
}

TEST_F(MobileSearchTest, CardMenusAndCopyingATitle)
{
    addNote(QStringLiteral("周报"), QStringLiteral("x"));
    addTask(QStringLiteral("报告"));
    open();
    ASSERT_EQ(page->cards().size(), 1);
    const auto noteEntries = page->cardMenuEntries(ctl()->results.first());
    EXPECT_EQ(noteMenuTexts(noteEntries), (QStringList{stexts::kOpen, stexts::kCopyTitle, stexts::kSendToEmployee}));
    // Entry 1 is the one that copies the title. Its action is run directly, without opening a
    // menu.
    noteEntries[1].action();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("周报"));
    EXPECT_EQ(Toast::lastMessage(), stexts::kTitleCopied);
    tap(page->typeBar()->tab(Controller::kTaskType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->type == Controller::kTaskType; }));
    ASSERT_EQ(ctl()->results.size(), 1);
    // Compared with a note, a task has no entry for sending it to an employee.
    EXPECT_EQ(noteMenuTexts(page->cardMenuEntries(ctl()->results.first())),
              (QStringList{stexts::kOpen, stexts::kCopyTitle}));
}

// Assistive tools find the hit's ⋮ and, once pressed, a menu named after it
// with its entries, not an anonymous pane.
TEST_F(MobileSearchTest, TheHitsMoreButtonAndItsMenuAreInTheAccessibilityTree)
{
    addNote(QStringLiteral("周报"), QStringLiteral("x"));
    open();
    ASSERT_EQ(page->cards().size(), 1);
    QAbstractButton *more = page->cards().first()->moreButton();
    QAccessibleInterface *button = QAccessible::queryAccessibleInterface(more);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), stexts::kMore);
    tap(more);
    // Looked up anew on each poll, since the panel may appear some time after the tap. Once the
    // wait succeeds, it points at a visible panel.
    ui_kit::DropMenuPanel *panel = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        const auto panels = window->findChildren<ui_kit::DropMenuPanel *>();
        panel = panels.isEmpty() ? nullptr : panels.first();
        return panel && panel->isVisible();
    }));
    QAccessibleInterface *menu = QAccessible::queryAccessibleInterface(panel);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
    EXPECT_EQ(menu->text(QAccessible::Name), stexts::kMore);
    // Its entries are reached from the window down, as the tree is walked.
    QStringList items;
    // A std::function, because the lambda has to call itself by name. Entries may sit at any depth
    // below the menu, and a null child ends its branch at the loop condition.
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *node) {
        for (int i = 0; node && i < node->childCount(); ++i) {
            QAccessibleInterface *child = node->child(i);
            if (child && child->role() == QAccessible::MenuItem)
                items << child->text(QAccessible::Name);
            walk(child);
        }
    };
    walk(menu);
    EXPECT_EQ(items, (QStringList{stexts::kOpen, stexts::kCopyTitle, stexts::kSendToEmployee}));
}

TEST(MobileSearchHits, WhereEachHitLeads)
{
    // A note or task leads to its own page, but a document leads to its repository, r1 instead of
    // c1, and a task item to the task that holds it, t1 instead of i1. The orphan has no task and
    // so no location.
    cloud_client::ZoltNote note;
    note.uuid = cloud_client::UuidValue(QStringLiteral("n1"));
    cloud_client::DuvuZirNodeContent doc;
    doc.uuid = cloud_client::UuidValue(QStringLiteral("c1"));
    doc.docRepoId = QStringLiteral("r1");
    cloud_client::ZoltTaskNode item;
    item.uuid = cloud_client::UuidValue(QStringLiteral("i1"));
    item.taskId = QStringLiteral("t1");
    cloud_client::ZoltTaskNode orphan;
    orphan.uuid = cloud_client::UuidValue(QStringLiteral("i2"));
    QVariantMap task{{QStringLiteral("uuid"), QStringLiteral("t2")}, {QStringLiteral("createTime"), QVariant()}};
    struct Case
    {
        std::shared_ptr<global_search::SearchResult> hit;
        QString path;
        QString key;
    };
    const std::vector<Case> cases{
        {std::make_shared<global_search::NoteSearchResult>(note), QStringLiteral("/mobile/note/detail/n1"), "noteId"},
        {std::make_shared<global_search::DocSearchResult>(doc), QStringLiteral("/mobile/doc/repo/r1"), "docRepoId"},
        {std::make_shared<global_search::TaskSearchResult>(task), QStringLiteral("/mobile/task/detail/t2"), "taskId"},
        {std::make_shared<global_search::TaskNodeSearchResult>(item), QStringLiteral("/mobile/task/detail/t1"),
         "taskId"},
    };
    for (const Case &c : cases) {
        // The location is a pair of a path and its inputs. The id found in the inputs under the
        // key must be the one that ends the path, or the page would be opened for another record
        // than the path names.
        const auto location = Controller::hitLocation(*c.hit);
        ASSERT_TRUE(location) << c.path.toStdString();
        EXPECT_EQ(location->first, c.path);
        EXPECT_TRUE(c.path.endsWith(location->second.value(c.key).toString()));
    }
    EXPECT_FALSE(Controller::hitLocation(global_search::TaskNodeSearchResult(orphan)))
        << "an item without task opens nothing";
}

// The parameter chooses the theme, true for dark, and the test body runs once for each value.
class MobileSearchPictures : public MobileSearchTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MobileSearchPictures, HitsEmptyAndTheDrawer)
{
    const bool dark = GetParam();
    // Set before open(), so the page is built with the theme already in place.
    useTheme(dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // All three notes and both tasks contain 复盘, which gives the counts 3 and 2 below. The second
    // note has it in the text alone and the mind map in the title alone.
    addNote(QStringLiteral("季度复盘"), QStringLiteral("本季度的项目复盘与下季度计划，重点关注交付节奏。"),
            QStringLiteral("工作,复盘"), madeOn(2024, 3, 2));
    addNote(QStringLiteral("读书笔记"), QStringLiteral("关于复盘方法的摘录"), QStringLiteral("阅读"),
            madeOn(2024, 3, 1));
    addNote(QStringLiteral("复盘脑图"), QStringLiteral("{}"), {}, madeOn(2024, 2, 28), QStringLiteral("mindmap"));
    addTask(QStringLiteral("复盘会议"), QStringLiteral("工作"), true);
    addTask(QStringLiteral("整理复盘材料"));
    open();
    // The word arrives in a single key event, as a whole and not character by character.
    typeText(page->field(), QStringLiteral("复盘"));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->results.size() == 3; }));
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_search_hits") + suffix));

    tap(page->typeBar()->tab(Controller::kTaskType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->results.size() == 2; }));
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_EQ(page->cards().first()->findChild<QLabel *>(QStringLiteral("completionMark"))->text(), stexts::kNotDone)
        << "unfinished first";
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_search_tasks") + suffix));

    // The keyword stays when the tab changes, and no document was added that contains it, so the
    // empty view takes the place of the list.
    tap(page->typeBar()->tab(Controller::kDocType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->type == Controller::kDocType; }));
    EXPECT_EQ(page->resultArea()->currentWidget(), page->emptyView());
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_search_empty") + suffix));

    tap(page->typeBar()->tab(Controller::kNoteType));
    ASSERT_TRUE(waitUntil([&] { return settledPage() && ctl()->type == Controller::kNoteType; }));
    // The filters are set on the controller, with no drawer open yet, so that the drawer shows
    // them already chosen when it appears.
    ctl()->updateTagFilter(QStringLiteral("工作"));
    ctl()->updateDateFilter(QDateTime(QDate(2024, 3, 2), QTime(0, 0)));
    ASSERT_TRUE(waitUntil([&] { return settledPage(); }));
    page->openFilterDrawer();
    // Waits for the tags as well as the drawer, so that the picture shows chips and not the
    // loading circle.
    ASSERT_TRUE(waitUntil([&] { return page->filterDrawer() && !page->filterDrawer()->controller()->isLoading(); }));
    QTest::qWait(20);
    EXPECT_TRUE(ui_kit::test::saveGallery(window.get(), QStringLiteral("mobile_search_filter_drawer") + suffix));
}

// Bool() yields false and true. The suffix in the picture names keeps the second run from writing
// over the first.
INSTANTIATE_TEST_SUITE_P(Themes, MobileSearchPictures, ::testing::Bool());

} // namespace
} // namespace tavrio::test
