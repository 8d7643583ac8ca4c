/*
 * Exercises the global search at three levels: the controller over seeded services or scripted
 * sources, the view with its tabs, filters, menus and scrolling, and single result cards. Searches
 * are coroutines, so the tests change the state and then poll for the outcome, mostly through
 * `settled`. Scripted sources replace the note service where a test needs a chosen delay, a
 * failure or a large answer. The view tests keep the controller pointer they hand to `makeView`
 * and compare its state with what the widgets show.
 */
#include "app/service/search/doc_search_result.h"
#include "app/service/search/note_search_result.h"
#include "app/tests/support/same_day.h"
#include "app/tests/view/desktop/search/global_search_fixture.h"
#include "app/view/desktop/note/mind_map_card.h"
#include "app/view/desktop/note/note_menu_entries.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/search/global_search_result_card.h"
#include "app/view/desktop/search/global_search_texts.h"
#include "app/view/desktop/search/search_pill_button.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_empty_state.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/filter_chip.h"
#include "app/widgets/dialog/styled_push_button.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

namespace tavrio::test {
namespace {

namespace texts = global_search_texts;
using Controller = GlobalSearchController;

// A day filter compares the UTC day of each creation with the local day
// picked: made at this moment, a note is on that day in both.
QDateTime madeOn(int year, int month, int day)
{
    return sameDayEverywhere(QDate(year, month, day));
}

TEST_F(GlobalSearchTest, EachTypeAsksItsServiceWithTheCaps)
{
    // Twenty-five notes go past the cap of 20. They are made a minute apart, so number 24, made 24
    // minutes after number 00, is the newest and must come first.
    for (int i = 0; i < 25; ++i)
        addNote(QStringLiteral("alpha 笔记 %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("正文"), {},
                madeOn(2024, 1, 1).addSecs(i * 60));
    addNote(QStringLiteral("beta"), QStringLiteral("无关"));
    addDoc(QStringLiteral("alpha 文档"), QStringLiteral("文档正文"));
    addDoc(QStringLiteral("gamma 文档"), QStringLiteral("含 alpha 的正文"));
    addDoc(QStringLiteral("delta"), QStringLiteral("无关"));
    // The two tasks differ in being finished, which is what the order check further down rests on.
    const QString open = addTask(QStringLiteral("alpha 未完成"));
    const QString done = addTask(QStringLiteral("alpha 已完成"), {}, true);
    addTask(QStringLiteral("omega"));
    // The items are crossed with their tasks: the second hangs on a task whose name matches, while
    // its own text does not.
    addItem(open, QStringLiteral("alpha 子项"));
    addItem(done, QStringLiteral("无关子项"));

    Controller c(std::nullopt, std::nullopt, std::nullopt);
    // The blanks around the word must not count, or no title would match.
    c.keyword = QStringLiteral("  alpha ");
    search(c);
    ASSERT_EQ(c.results.size(), 20) << "the note query stops at 20";
    EXPECT_EQ(c.results.first()->name, QStringLiteral("alpha 笔记 24")) << "newest first";
    EXPECT_EQ(c.results.first()->type, QStringLiteral("笔记"));

    c.selectedType = Controller::kDocType;
    search(c);
    // One document matches by its name and one by its text; "delta" matches by neither.
    EXPECT_EQ(names(c).size(), 2);
    EXPECT_TRUE(names(c).contains(QStringLiteral("gamma 文档"))) << "the text content matches too";

    c.selectedType = Controller::kTaskType;
    search(c);
    // The whole list is compared, so both the order and the absence of "omega" are checked.
    EXPECT_EQ(names(c), (QStringList{QStringLiteral("alpha 未完成"), QStringLiteral("alpha 已完成")}))
        << "unfinished first";
    EXPECT_EQ(c.results.first()->type, QStringLiteral("任务"));

    c.taskSearchMode = Controller::kTaskNodeMode;
    search(c);
    // An item is found by its own text: 无关子项 stays out although its task is called "alpha 已完成".
    EXPECT_EQ(names(c), QStringList{QStringLiteral("alpha 子项")});
    EXPECT_EQ(c.results.first()->type, QStringLiteral("任务项"));

    // Only blanks are left after the word is gone, so all 26 notes match and the cap cuts them to
    // 20.
    c.keyword = QStringLiteral("   ");
    c.selectedType = Controller::kNoteType;
    search(c);
    EXPECT_EQ(c.results.size(), 20) << "blanks search like an empty keyword";
}

TEST_F(GlobalSearchTest, TheDayFilterKeepsThatDaysItems)
{
    addNote(QStringLiteral("一号"), QStringLiteral("x"), {}, madeOn(2024, 3, 1));
    addNote(QStringLiteral("二号"), QStringLiteral("x"), {}, madeOn(2024, 3, 2));
    // The third argument is the day to start with, so the first search is already filtered.
    Controller c(std::nullopt, std::nullopt, madeOn(2024, 3, 2));
    search(c);
    EXPECT_EQ(names(c), QStringList{QStringLiteral("二号")});
    // Changing the day starts a search by itself, so the test polls for its hits and does not call
    // `search`.
    c.updateDateFilter(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    ASSERT_TRUE(waitUntil([&] { return settled(c) && names(c) == QStringList{QStringLiteral("一号")}; }));
    c.clearDateFilter();
    ASSERT_TRUE(waitUntil([&] { return settled(c) && c.results.size() == 2; }));
}

TEST_F(GlobalSearchTest, TaskItemModeIgnoresTheTagWhileTaskModeKeepsIt)
{
    const QString tagged = addTask(QStringLiteral("报告"), QStringLiteral("工作"));
    const QString plain = addTask(QStringLiteral("买菜"));
    // One item belongs to the tagged task and one to the untagged task, so the number of hits
    // tells whether the tag was applied.
    addItem(tagged, QStringLiteral("起草"));
    addItem(plain, QStringLiteral("列清单"));
    Controller c(QStringLiteral("工作"), Controller::kTaskType, std::nullopt);
    search(c);
    EXPECT_EQ(names(c), QStringList{QStringLiteral("报告")});
    // Both items come back, 起草 and 列清单, while the tag filter stays set.
    c.setTaskSearchMode(Controller::kTaskNodeMode);
    ASSERT_TRUE(waitUntil([&] { return settled(c) && c.results.size() == 2; }));
    EXPECT_TRUE(c.hasTagFilter());
}

// The controllers are only constructed and asked for their state, so empty sources will do and no
// space has to be set up.
TEST(GlobalSearchOptions, InitialTypeOnlyFromTheTabs)
{
    GlobalSearchSources none;
    EXPECT_EQ(Controller(std::nullopt, QStringLiteral("文档"), std::nullopt, none).selectedType,
              QStringLiteral("文档"));
    // 项目 is not among the tabs, so the type falls back to 笔记, just as it does without a type.
    EXPECT_EQ(Controller(std::nullopt, QStringLiteral("项目"), std::nullopt, none).selectedType,
              QStringLiteral("笔记"));
    EXPECT_EQ(Controller(std::nullopt, std::nullopt, std::nullopt, none).selectedType, QStringLiteral("笔记"));
    // The tag is given but empty, which has to count as no tag at all.
    Controller tagged(QString(), std::nullopt, std::nullopt, none);
    EXPECT_FALSE(tagged.hasTagFilter());
    EXPECT_TRUE(tagged.tagFilters().isEmpty());
}

// Answers with a single note called `title`. The title is taken by value, so it lives in the
// coroutine's frame across the sleep; a reference to the caller's temporary would dangle by then.
QCoro::Task<QList<cloud_client::ZoltNote>> answerAfter(QString title, int ms)
{
    // With 0 there is no sleep, and the answer is ready without a turn of the event loop.
    if (ms > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    cloud_client::ZoltNote note;
    note.title = title;
    co_return QList<cloud_client::ZoltNote>{note};
}

QCoro::Task<QList<cloud_client::ZoltNote>> failAfter(int ms)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    // Thrown after the sleep, so the error reaches whoever awaits the task and not the code that
    // only started it.
    throw std::runtime_error("database is locked");
}

// Two searches overlap and end in reverse order: "a" answers after 300 ms and "ab" after 10 ms, so
// the answer for "a" arrives when newer hits are already in place and must be dropped.
TEST_F(GlobalSearchTest, ASlowOlderSearchDoesNotReplaceANewerOnesHits)
{
    int finished = 0;
    GlobalSearchSources slow;
    // The outer lambda is no coroutine; it hands the counter's address to an inner one without
    // captures. Captures live in the lambda object and not in the coroutine's frame, so they could
    // be gone when the coroutine resumes, while parameters are copied into the frame.
    slow.notes = [&finished](QString keyword, QStringList, QString) {
        // The first key's answer comes back last.
        return [](QString keyword, int *finished) -> QCoro::Task<QList<cloud_client::ZoltNote>> {
            auto hits = co_await answerAfter(QStringLiteral("hit for ") + keyword,
                                             keyword == QStringLiteral("a") ? 300 : 10);
            // Counted once the sleep is over, so 2 means that the late answer has come too.
            ++*finished;
            co_return hits;
        }(keyword, &finished);
    };
    Controller c(std::nullopt, std::nullopt, std::nullopt, slow);
    c.onSearchKeywordChanged(QStringLiteral("a"));
    c.onSearchKeywordChanged(QStringLiteral("ab"));
    ASSERT_TRUE(waitUntil([&] { return finished == 2; }));
    // The count rises just before the hits are returned, so a further turn of the event loop lets
    // pending work finish before the state is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(names(c), QStringList{QStringLiteral("hit for ab")});
    EXPECT_FALSE(c.isLoading());
    EXPECT_FALSE(c.hasError);

    // A superseded failure raises no error either.
    GlobalSearchSources flaky;
    flaky.notes = [](QString keyword, QStringList, QString) {
        // "x" fails after 200 ms, long after "xy" has answered at 10 ms.
        return keyword == QStringLiteral("x") ? failAfter(200) : answerAfter(keyword, 10);
    };
    Controller d(std::nullopt, std::nullopt, std::nullopt, flaky);
    d.onSearchKeywordChanged(QStringLiteral("x"));
    d.onSearchKeywordChanged(QStringLiteral("xy"));
    // A dropped failure leaves nothing to poll for, so the test waits a fixed time that is well
    // past the 200 ms.
    QTest::qWait(400);
    EXPECT_EQ(names(d), QStringList{QStringLiteral("xy")});
    EXPECT_FALSE(d.hasError);
}

// One view goes through a good answer, a failure and a recovery, with the keyword going from empty
// to "k".
TEST_F(GlobalSearchTest, AFailingServiceShowsTheErrorAndKeepsTheHits)
{
    bool failing = false;
    GlobalSearchSources sources;
    // The flag is captured by reference and read at each call, so the test can switch the
    // service's behaviour while the view stays open.
    sources.notes = [&failing](QString keyword, QStringList, QString) {
        return failing ? failAfter(1) : answerAfter(QStringLiteral("结果 ") + keyword, 0);
    };
    auto *c = new Controller(std::nullopt, std::nullopt, std::nullopt, sources);
    auto view = makeView(c);
    // The view has already searched with an empty keyword, hence the title with nothing behind the
    // blank.
    ASSERT_EQ(names(*c), QStringList{QStringLiteral("结果 ")});
    failing = true;
    QTest::keyClicks(view->keywordField()->controller(), QStringLiteral("k"));
    ASSERT_TRUE(waitUntil([&] { return c->hasError && !c->isLoading(); }));
    EXPECT_EQ(names(*c), QStringList{QStringLiteral("结果 ")}) << "the previous hits stay";
    // The hits stay in the controller while the stack shows the error page in place of the list.
    EXPECT_EQ(view->resultStates()->currentWidget(), view->errorState());
    QStringList shown;
    for (QLabel *label : view->errorState()->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(shown.contains(texts::kError));
    savePicture(*view, QStringLiteral("global_search_error"));

    failing = false;
    auto *reload = view->errorState()->findChild<QAbstractButton *>();
    ASSERT_TRUE(reload);
    EXPECT_EQ(reload->text(), texts::kReload);
    // Reload asks again with the keyword still in place, so the answer becomes "结果 k" and the
    // error must clear.
    reload->click();
    ASSERT_TRUE(
        waitUntil([&] { return settled(*c) && !c->hasError && names(*c) == QStringList{QStringLiteral("结果 k")}; }));
    EXPECT_NE(view->resultStates()->currentWidget(), view->errorState());
}

// Nothing is stored, so each search comes back empty and the empty text alone tells which filters
// the view takes to be set.
TEST_F(GlobalSearchTest, TypeTabsModesAndEmptyTexts)
{
    auto *c = new Controller(std::nullopt, std::nullopt, std::nullopt);
    auto view = makeView(c);
    ASSERT_TRUE(view->emptyState());
    EXPECT_EQ(view->emptyState()->titleText()->text(), QStringLiteral("暂无笔记内容"));
    EXPECT_EQ(view->titleLabel()->text(), texts::kTitle);
    EXPECT_FALSE(view->clearFilterButton()->isVisible());
    // The mode buttons belong to the task type; on the notes tab there are none.
    EXPECT_TRUE(view->modeButtons().isEmpty());

    QTest::keyClicks(view->keywordField()->controller(), QStringLiteral("  "));
    // The keyword keeps its blanks as typed; they are ignored when the search and the empty text
    // are worked out.
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->keyword == QStringLiteral("  "); }));
    EXPECT_EQ(view->emptyState()->titleText()->text(), QStringLiteral("暂无笔记内容")) << "blanks are no keyword";
    // The clear button goes by the raw text, so two blanks are enough to show it.
    EXPECT_TRUE(view->keywordField()->clearButton()->isVisible());

    QTest::keyClicks(view->keywordField()->controller(), QStringLiteral("zz"));
    // The letters go behind the two blanks already in the field, so the keyword is "  zz".
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->keyword == QStringLiteral("  zz"); }));
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kNoMatch);
    // Cleared through the controller and not the field, to check that the field follows it.
    c->clearSearchKeyword();
    EXPECT_TRUE(view->keywordField()->controller()->text().isEmpty());

    // Tab 2 is the tasks and tab 0 the notes.
    view->typeTabs()[2]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->selectedType == Controller::kTaskType; }));
    ASSERT_EQ(view->modeButtons().size(), 2);
    EXPECT_TRUE(view->modeButtons()[0]->selected());
    EXPECT_EQ(view->modeButtons()[1]->toolTip(), texts::kModeTaskNodeTip);
    view->modeButtons()[1]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->taskSearchMode == Controller::kTaskNodeMode; }));
    // Leaves the tasks and comes back; the mode chosen before has to be selected again.
    view->typeTabs()[0]->click();
    view->typeTabs()[2]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c); }));
    EXPECT_TRUE(view->modeButtons()[1]->selected()) << "the last mode is kept";

    view->dateButton()->click();
    QCalendarWidget *calendar = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (calendar = visible<QCalendarWidget>()) != nullptr; }));
    // With no day picked yet the calendar starts on today.
    EXPECT_EQ(calendar->selectedDate(), QDate::currentDate());
    EXPECT_EQ(calendar->minimumDate(), QDate(2000, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate(2024, 5, 6));
    QAbstractButton *ok = nullptr;
    // The confirm button lies in the calendar's window and not in the calendar, so it is looked up
    // there by its text.
    for (auto *button : calendar->window()->findChildren<QAbstractButton *>())
        if (button->text() == QStringLiteral("确定"))
            ok = button;
    ASSERT_TRUE(ok);
    ok->click();
    // The button that clears the day exists only while a day is set, so it serves as a sign that
    // the choice was taken in.
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && view->clearDateButton(); }));
    EXPECT_EQ(*c->selectedDate, QDateTime(QDate(2024, 5, 6), QTime(0, 0))) << "cut to the local day";
    EXPECT_EQ(view->dateButton()->text(), QStringLiteral("2024-05-06"));
    // A day alone, without a keyword, already changes the empty text to the one for filters.
    EXPECT_EQ(view->emptyState()->titleText()->text(), texts::kFilteredEmpty);
    view->clearDateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && !c->selectedDate; }));
    EXPECT_EQ(view->dateButton()->text(), texts::kPickDate);
}

TEST_F(GlobalSearchTest, ACardsTagChipTogglesTheTagFilter)
{
    // The stored tags are one string, split at the comma into two chips; the first is 工作.
    addNote(QStringLiteral("周报"), QStringLiteral("本周进展"), QStringLiteral("工作,总结"));
    addNote(QStringLiteral("菜谱"), QStringLiteral("番茄炒蛋"), QStringLiteral("生活"));
    auto *c = new Controller(std::nullopt, std::nullopt, std::nullopt);
    auto view = makeView(c);
    ASSERT_EQ(view->cards().size(), 2);
    GlobalSearchResultCard *weekly = nullptr;
    // Found by name, so the test does not depend on the order of the cards.
    for (auto *card : view->cards())
        if (card->hit()->name == QStringLiteral("周报"))
            weekly = card;
    ASSERT_TRUE(weekly);
    ASSERT_EQ(weekly->tagChips().size(), 2);
    EXPECT_FALSE(weekly->tagChips()[0]->selected());

    // The click sets the tag and starts a search, which leaves just the note that carries it.
    weekly->tagChips()[0]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 1; }));
    EXPECT_EQ(c->tag, QStringLiteral("工作"));
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("筛选标签：工作"));
    EXPECT_EQ(view->subtitleLabel()->text(), texts::kTagSubtitle);
    EXPECT_TRUE(view->clearFilterButton()->isVisible());
    EXPECT_EQ(view->keywordField()->controller()->placeholderText(), texts::kTagHint);
    // The chip is taken from the view's present cards, since the search has replaced the list that
    // `weekly` came from.
    ASSERT_EQ(view->cards().size(), 1);
    ASSERT_TRUE(view->cards()[0]->tagChips()[0]->selected());

    // The chip of the tag already set takes the filter off again, and both notes return.
    view->cards()[0]->tagChips()[0]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 2; }));
    EXPECT_FALSE(c->tag.has_value());
    EXPECT_EQ(view->titleLabel()->text(), texts::kTitle);
}

// Follows the card menu and the tag picker through one view, then switches to tasks, where both
// change with the type.
TEST_F(GlobalSearchTest, TheCardMenuAndTheTagPicker)
{
    addNote(QStringLiteral("会议纪要"), QStringLiteral("讨论"), QStringLiteral("工作"));
    addNote(QStringLiteral("游记"), QStringLiteral("海边"), QStringLiteral("生活"));
    const QString task = addTask(QStringLiteral("订票"));
    auto *c = new Controller(std::nullopt, std::nullopt, std::nullopt);
    auto view = makeView(c);
    ASSERT_EQ(view->cards().size(), 2);
    const SearchHit note = view->cards()[0]->hit();
    // The list is compared whole, so an added, missing or moved entry fails the test.
    EXPECT_EQ(noteMenuTexts(view->cardMenuEntries(note)),
              (QStringList{texts::kOpen, texts::kCopyTitle, texts::kSendToEmployee}));
    view->_handleMenuAction(QStringLiteral("copy"), note);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), note->name);
    EXPECT_EQ(Toast::lastMessage(), texts::kTitleCopied);

    view->pickTagButton()->click();
    TagPopupWidget *picker = nullptr;
    // The popup can be visible before its tags are loaded, so its rows are waited for as well.
    ASSERT_TRUE(waitUntil([&] { return (picker = visible<TagPopupWidget>()) && picker->rows().size() >= 2; }));
    picker->toggle(QStringLiteral("生活"));
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && names(*c) == QStringList{QStringLiteral("游记")}; }));
    EXPECT_EQ(c->tag, QStringLiteral("生活"));
    // The second choice replaces the first. If both tags were kept, the selection would hold two
    // entries and the last check on it would fail.
    picker->toggle(QStringLiteral("工作"));
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && names(*c) == QStringList{QStringLiteral("会议纪要")}; }));
    EXPECT_EQ(c->tagPopupController().selectTags, QStringList{QStringLiteral("工作")}) << "one tag at a time";
    // Clearing in the view removes the tag from the controller too, and both notes are back.
    view->clearFilterButton()->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 2 && !c->tag; }));

    view->typeTabs()[2]->click();
    ASSERT_TRUE(waitUntil([&] { return settled(*c) && c->results.size() == 1; }));
    EXPECT_EQ(noteMenuTexts(view->cardMenuEntries(c->results.first())), (QStringList{texts::kOpen, texts::kCopyTitle}))
        << "only notes go to an AI employee";
    // The picker's controller follows the tab, so it now deals with the tags of tasks.
    EXPECT_EQ(c->tagPopupController().type(), QStringLiteral("task"));
    Q_UNUSED(task);
}

// Finishes without suspending; the titles run from 0 to `count` - 1, so a card's place in the
// answer can be read off its name.
QCoro::Task<QList<cloud_client::ZoltNote>> manyNotes(int count)
{
    QList<cloud_client::ZoltNote> notes;
    for (int i = 0; i < count; ++i) {
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("笔记 %1").arg(i);
        notes << note;
    }
    co_return notes;
}

TEST_F(GlobalSearchTest, CardsAreBuiltAsTheyScrollIntoView)
{
    GlobalSearchSources sources;
    sources.notes = [](QString, QStringList, QString) { return manyNotes(60); };
    auto *c = new Controller(std::nullopt, std::nullopt, std::nullopt, sources);
    auto view = makeView(c);
    // Some cards must exist at once but not all 60, which shows that the rest wait for scrolling.
    const int first = int(view->cards().size());
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 60);
    auto *bar = view->resultStates()->findChild<QScrollArea *>()->verticalScrollBar();
    // Each jump to the bottom may add cards and so raise the maximum, which is why it is read anew
    // each time. The limit of 20 rounds makes a list that stops growing fail the check below and
    // not hang the test.
    for (int i = 0; i < 20 && view->cards().size() < 60; ++i) {
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(view->cards().size(), 60);
    EXPECT_EQ(view->cards().last()->hit()->name, QStringLiteral("笔记 59")) << "in the answer's order";
}

// Builds single cards without a view and goes through the cases that decide between a map, a text
// and no body at all.
TEST_F(GlobalSearchTest, MindMapHitsShowTheirPreview)
{
    cloud_client::ZoltNote empty;
    empty.title = QStringLiteral("空脑图");
    empty.noteType = QStringLiteral("mindmap");
    // An empty preview and an unset one are different cases: the first gives a card without a
    // body, the second a map made from the title.
    empty.previewContent = QString();
    cloud_client::ZoltNote unset = empty;
    unset.title = QStringLiteral("无预览");
    unset.noteType = QStringLiteral("mind");
    unset.previewContent = std::nullopt;
    cloud_client::DuvuZirNodeContent doc;
    doc.title = QStringLiteral("文档脑图");
    doc.docNodeType = QStringLiteral("mindmap");
    doc.textContent = QStringLiteral(
        R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"根"},{"uuid":"c","parentId":"r","content":"枝"}]})");
    // Differs from the map types in its capitals alone and has plain text as its preview.
    cloud_client::ZoltNote typed = unset;
    typed.noteType = QStringLiteral("MindMap");
    typed.previewContent = QStringLiteral("普通文字");

    const auto card = [](SearchHit hit) {
        return std::make_unique<GlobalSearchResultCard>(std::move(hit), QString(), std::nullopt,
                                                        GlobalSearchResultCard::Actions{});
    };
    EXPECT_EQ(card(std::make_shared<global_search::NoteSearchResult>(empty))->body(), nullptr)
        << "empty preview: neither map nor description";
    auto nullPreview = card(std::make_shared<global_search::NoteSearchResult>(unset));
    // The cast gives null for any other kind of body, so the assertion also guards the calls on
    // `map`.
    auto *map = qobject_cast<MindMapCard *>(nullPreview->body());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->rootTitle(), QStringLiteral("无预览")) << "\"{}\" is a map of the title alone";
    auto docMap = card(std::make_shared<global_search::DocSearchResult>(doc));
    map = qobject_cast<MindMapCard *>(docMap->body());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->rootTitle(), QStringLiteral("根"));
    // The item whose parentId is "r" becomes the child of the root with that uuid.
    EXPECT_EQ(map->childTitles(), QStringList{QStringLiteral("枝")});
    auto text = card(std::make_shared<global_search::NoteSearchResult>(typed));
    EXPECT_FALSE(qobject_cast<MindMapCard *>(text->body())) << "only the exact type names are maps";
    EXPECT_EQ(qobject_cast<DesktopTextBlock *>(text->body())->text(), QStringLiteral("普通文字"));
}

// Opens the dialog over a window of known size, taps a card, and checks that the dialog closes and
// the callback ran a single time.
TEST_F(GlobalSearchTest, ATapWithACallbackClosesTheDialogAndCallsItOnce)
{
    addNote(QStringLiteral("目标笔记"), QStringLiteral("内容"));
    QWidget window;
    window.resize(1000, 800);
    window.show();
    QStringList taps;
    GlobalSearchOptions options;
    options.onResultTap = [&taps](const global_search::SearchResult &hit) { taps << hit.name; };
    GlobalSearchView::show(&window, options);
    GlobalSearchView *view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = visible<GlobalSearchView>()) && !view->cards().isEmpty(); }));
    // 1000 - 2 * 24 = 952 and 800 - 2 * 24 = 752, both below the upper limits of 960 and 760.
    EXPECT_EQ(view->size(), QSize(952, 752)) << "24 from the window edges, at most 960 by 760";
    {
        // Window and dialog are grabbed one by one and painted on top of each other. The painter
        // has to end before the pixmap is saved.
        QPixmap shot = window.grab();
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, view->window()->grab());
        painter.end();
        shot.save(notePictureFolder() + QStringLiteral("/global_search_dialog_light.png"));
    }
    // Closing may destroy the view or only hide it; the guard lets the wait below accept either
    // without touching a deleted object.
    QPointer<GlobalSearchView> guard(view);
    // Five pixels below the top edge and halfway across, so the click goes to the card itself.
    QTest::mouseClick(view->cards()[0], Qt::LeftButton, {}, QPoint(view->cards()[0]->width() / 2, 5));
    ASSERT_TRUE(waitUntil([&] { return !taps.isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !guard || !guard->isVisible(); }));
    // Leaves time for a second call to arrive, which would put the name into `taps` twice.
    QTest::qWait(50);
    EXPECT_EQ(taps, QStringList{QStringLiteral("目标笔记")});
}

} // namespace
} // namespace tavrio::test
