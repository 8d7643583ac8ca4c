/*
 * Drives the task list's controller and its create and edit dialogs without building the list
 * page, using tasks stored through the service. A controller is started by calling its page hooks
 * by hand, then filters, row actions and reloads are applied and the resulting rows are compared.
 * Status and search text are set first and take effect with the next reload, while toggling a tag
 * starts a detached load that must be awaited. One test follows the cached controller across
 * visits, a space switch and a sign-out.
 */
#include "app/tests/support/zoned_clock.h"
#include "app/tests/view/desktop/task/list/task_list_fixture.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_controller.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

class TaskListControllerTest : public TaskListTest
{
protected:
    // A controller whose page has started, first load awaited.
    std::unique_ptr<TaskController> started()
    {
        // The two hooks run in the order a page would call them. Detached work and the page's own
        // loading flag are both awaited, so the tests start from settled rows.
        auto c = std::make_unique<TaskController>(&tasks());
        c->onInitState(nullptr, nullptr);
        c->didChangeDependencies();
        EXPECT_TRUE(waitUntil([&] { return content::runningDetached() == 0 && !c->pageController()->isLoading(); }));
        return c;
    }
    void reload(TaskController &c) { base::test::wait(c.refresh()); }
    // Gives the row's current index by task name, or -1 when it is not listed. Rows move on
    // reload, so an index is good only until the next one.
    int rowOf(TaskController &c, const QString &name)
    {
        const auto &rows = c.pageController()->rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->value("name").toString() == name)
                return int(i);
        return -1;
    }
};

TEST_F(TaskListControllerTest, FirstVisitListsPendingTasksWithTheirItemProgress)
{
    // The important task is expected first, and the completed one is missing because the first
    // visit opens on status tab 1, the pending tasks.
    const auto a = addTask("写周报", [](auto &t) { t.importance = true; });
    addTask("已做完", [](auto &t) {
        t.isCompleted = true;
        t.completeDate = base::DateTime::now();
    });
    addTask("没有项");
    const QString x = QUuid::createUuid().toString(QUuid::WithoutBraces);
    addItem(a, "A", std::nullopt, true, x);
    addItem(a, "B", x, false);
    addItem(a, "C", std::nullopt, false);

    auto c = started();
    EXPECT_EQ(c->viewType, TaskViewType::table);
    EXPECT_EQ(c->statusTab, 1);
    EXPECT_TRUE(c->selectTags().isEmpty());
    EXPECT_FALSE(c->selectedDate);
    EXPECT_EQ(names(*c->pageController()), (QStringList{"写周报", "没有项"}));
    EXPECT_EQ(c->pageController()->rows[0]->value("progress").toString(), "(2/3)");
    // A task without items shows a dash instead of a count.
    EXPECT_EQ(c->pageController()->rows[1]->value("progress").toString(), "-");
    EXPECT_EQ(c->pageController()->pageTotal, 1);
    EXPECT_EQ(TaskController::cached(), c.get());
    EXPECT_TRUE(c->syncListenerRegistered());
    // Disposing the page must take the sync listener off again.
    c->onDispose();
    EXPECT_FALSE(c->syncListenerRegistered());
}

TEST_F(TaskListControllerTest, StatusTagsDaySearchFilterAndCombine)
{
    addTask("设计评审", [](auto &t) { t.tags = QStringLiteral("工作,会议"); });
    addTask("买菜", [](auto &t) { t.tags = QStringLiteral("生活"); });
    addTask("旧任务", [](auto &t) {
        t.isCompleted = true;
        t.completeDate = base::DateTime::parse(QStringLiteral("2024-05-01T10:00:00"));
        t.tags = QStringLiteral("工作");
    });
    auto c = started();
    // The tag list gathers the comma-separated tags of the tasks without repeats: 工作 is used by
    // two tasks and appears once.
    EXPECT_EQ(c->tagList, (QStringList{"会议", "工作", "生活"}));

    // Tab 0 lists every status and tab 2 the completed tasks. The reload brings the new status
    // into the rows.
    c->setStatusTab(0);
    reload(*c);
    EXPECT_EQ(c->pageController()->rows.size(), 3u);
    c->setStatusTab(2);
    reload(*c);
    EXPECT_EQ(names(*c->pageController()), QStringList{"旧任务"});

    c->setStatusTab(0);
    c->toggleTag("工作");
    // toggleTag returns before its load is done, so the rows are compared after the detached work
    // ends.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }));
    EXPECT_TRUE(c->isSelectTag("工作"));
    EXPECT_EQ(c->pageController()->rows.size(), 2u);

    // The day is added to the chosen tag: of the two tasks tagged 工作, the one completed on
    // 2024-05-01 remains.
    base::test::wait(c->updateSelectDate(QDate(2024, 5, 1)));
    EXPECT_EQ(c->pageController()->dateFilter, "2024-05-01");
    EXPECT_EQ(names(*c->pageController()), QStringList{"旧任务"});
    // Picking the day again clears it: the empty filter narrows nothing.
    base::test::wait(c->updateSelectDate(QDate(2024, 5, 1)));
    EXPECT_FALSE(c->selectedDate);
    EXPECT_EQ(c->pageController()->dateFilter, "");
    EXPECT_EQ(c->pageController()->rows.size(), 2u);

    // The tag is still chosen, so the search narrows those two rows to one, and clearing it brings
    // both back.
    c->setSearchText("评审");
    reload(*c);
    EXPECT_EQ(names(*c->pageController()), QStringList{"设计评审"});
    base::test::wait(c->clearSearch());
    EXPECT_EQ(c->pageController()->rows.size(), 2u);
}

TEST_F(TaskListControllerTest, AChosenTagNoTaskUsesIsDroppedAtTheNextReload)
{
    addTask("一次性", [](auto &t) { t.tags = QStringLiteral("临时"); });
    auto c = started();
    // 临时 is in use and 已不用 belongs to no task. The reload must keep the first and drop the second,
    // so that the list stays filtered by the tag that exists.
    c->toggleTag("临时");
    // A tag picked before its last task went elsewhere (another device's edit).
    c->toggleTag("已不用");
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }));
    EXPECT_EQ(c->selectTags(), QStringList{"临时"});
    EXPECT_EQ(names(*c->pageController()), QStringList{"一次性"});
}

TEST_F(TaskListControllerTest, ARowActionKeepsTheSelectionOnItsTaskWhereverItMoves)
{
    addTask("甲");
    addTask("乙");
    addTask("丙");
    auto c = started();
    TaskPageController &page = *c->pageController();
    const int before = rowOf(*c, "丙");
    ASSERT_GE(before, 0);
    // The selection is set on the row where 丙 stands now; the checks that follow look for the task
    // and not for the index.
    page.updateSelectedRow(before);
    // Importance sorts first: 丙 moves to the top and stays selected.
    base::test::wait(c->updateTaskImportance(page.rows[size_t(before)], true));
    EXPECT_EQ(rowOf(*c, "丙"), 0);
    EXPECT_EQ(page.selectedRow, 0);
    // A plain reload notes the selected uuid too.
    reload(*c);
    EXPECT_EQ(page.selectedRow, 0);
    // Completed, it leaves the pending page: no selection.
    base::test::wait(c->updateTaskStaus(page.rows[0], true));
    // With its task gone, the selection becomes -1 instead of passing to whichever row moved up.
    EXPECT_EQ(rowOf(*c, "丙"), -1);
    EXPECT_EQ(page.selectedRow, -1);

    // Difficulty is written at once and does not reorder.
    const auto order = names(page);
    // Two pending tasks are left, so index 1 is the last row. The new level is checked in the row
    // and again in the stored task.
    base::test::wait(c->updateDifficulty(page.rows[1], 5));
    EXPECT_EQ(names(page), order);
    EXPECT_EQ(page.rows[1]->value("difficulty").toInt(), 5);
    const auto stored = base::test::wait(tasks().queryTask(page.rows[1]->value("uuid").toString()));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->difficulty, 5);
}

TEST_F(TaskListControllerTest, CopyDeleteAndDeleteCheckedRowsReload)
{
    addTask("原件");
    addTask("另一个");
    auto c = started();
    TaskPageController &page = *c->pageController();
    base::test::wait(c->copyTask(page.rows[size_t(rowOf(*c, "原件"))]));
    EXPECT_EQ(page.rows.size(), 3u);
    // The row is looked up again because the copy reloaded the list. The copy keeps the name,
    // which is why 原件 appears twice below.
    base::test::wait(c->deleteTask(page.rows[size_t(rowOf(*c, "另一个"))]));
    EXPECT_EQ(names(page), (QStringList{"原件", "原件"}));
    page.setSelect(page.rows[0], true);
    page.setSelect(page.rows[1], true);
    base::test::wait(c->deleteSelectTasks());
    EXPECT_TRUE(page.rows.empty());
    EXPECT_FALSE(page.hasSelectItem()) << "every load empties the checked rows";
}

// Reloads that overlap must not let an older result win. The text "a" matches both alpha and beta,
// while "alp" matches alpha alone, so a late answer to the first search would show up as an extra
// row.
TEST_F(TaskListControllerTest, SearchesTypedDuringALoadEndWithTheLastText)
{
    addTask("alpha");
    addTask("beta");
    auto c = started();
    // Three keystrokes, each starting a reload while the first still loads.
    for (const char *text : {"a", "al", "alp"}) {
        c->setSearchText(QString::fromLatin1(text));
        // The reload is started without waiting, so the next text is set while loading is still
        // under way.
        content::startDetached(c->refresh(), "search");
    }
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0 && !c->pageController()->isLoading(); }));
    EXPECT_EQ(names(*c->pageController()), QStringList{"alpha"});
}

TEST_F(TaskListControllerTest, FiguresAndHeatMapOfTodayAndThisWeek)
{
    // Today's figures count the UTC day of local midnight: in UTC that is
    // the day of every task made now, at any hour.
    const ZonedClock utc(QTimeZone::utc());
    addTask("今天做完", [](auto &t) {
        t.isCompleted = true;
        t.completeDate = base::DateTime::now();
    });
    addTask("今天新建");
    auto c = started();
    // One of today's two tasks is done. No timer record exists, so the time used stays at zero.
    EXPECT_EQ(c->todayProgressText, "1/2");
    EXPECT_EQ(c->weekCompleteText, "1");
    EXPECT_EQ(c->todayUseTimeText, "0秒");
    ASSERT_FALSE(c->heatMapData.empty());
    // The map is ordered by day, so its last entry is the latest one, today, where both tasks
    // count whether finished or not.
    const auto &[day, count] = *c->heatMapData.rbegin();
    EXPECT_EQ(day.time(), QTime(0, 0)) << "keys are local midnights";
    EXPECT_EQ(count, 2);
}

// One controller outlives its page so that view, status and filters are still there on return. The
// test walks through what keeps it and what replaces it.
TEST_F(TaskListControllerTest, TheKeptControllerSurvivesVisitsUntilASpaceSwitchOrSignOut)
{
    QObject owner;
    // Imitates opening the route with extra arguments. The had flag reports whether a kept
    // controller was found.
    auto visit = [&](QVariantMap extra, bool *had = nullptr) {
        RouteState state = RouteState::fromLocation("/task", extra);
        return TaskController::forVisit(state, &owner, had);
    };
    bool had = true;
    TaskController *first = visit({{"search", "周报"}}, &had);
    EXPECT_FALSE(had);
    first->onInitState(nullptr, nullptr);
    first->didChangeDependencies();
    EXPECT_EQ(first->searchText(), "周报");
    first->switchView(TaskViewType::card);
    first->setStatusTab(2);
    // Disposing ends the visit but keeps the controller; the next visit gets the same object.
    first->onDispose();

    TaskController *again = visit({{"date", "2024-05-01"}}, &had);
    EXPECT_TRUE(had);
    EXPECT_EQ(again, first);
    again->onInitState(nullptr, nullptr);
    EXPECT_EQ(again->viewType, TaskViewType::card);
    EXPECT_EQ(again->statusTab, 2) << "a later page start keeps the status";
    // The route's date is applied to the kept controller, next to the view and status chosen in
    // the first visit.
    EXPECT_EQ(again->selectedDate, QDate(2024, 5, 1));
    EXPECT_EQ(again->pageController()->dateFilter, "2024-05-01");
    EXPECT_EQ(visit({{"date", "no date"}}), first);
    EXPECT_EQ(first->selectedDate, QDate(2024, 5, 1)) << "a text that is no date is ignored";

    // The refresh argument asks for a new controller, which starts again with the table view and
    // takes the cached place once it is initialised.
    TaskController *fresh = visit({{"refresh", true}});
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->viewType, TaskViewType::table);
    fresh->onInitState(nullptr, nullptr);
    EXPECT_EQ(TaskController::cached(), fresh);

    // Another space: the kept list belongs to the one that was current.
    SpaceConfig other;
    other.uuid = QStringLiteral("sp2");
    other.storagePath = home.file(QStringLiteral("space2"));
    base::test::wait(SpaceConfigService::instance().addConfig(other));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp2")));
    EXPECT_EQ(TaskController::cached(), nullptr);
    // The first space becomes current again, and a new visit sets up a kept controller for the
    // sign-out check.
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(spaceId));

    TaskController *next = visit({});
    next->onInitState(nullptr, nullptr);
    EXPECT_EQ(TaskController::cached(), next);
    // The replacement reports success without signing out for real. It is removed right after use
    // so that it does not reach other tests.
    DesktopMenuBar::setSignOutForTesting([]() -> QCoro::Task<bool> { co_return true; });
    DesktopMenuBar menu;
    EXPECT_TRUE(base::test::wait(menu.performLogout()));
    DesktopMenuBar::setSignOutForTesting({});
    EXPECT_EQ(TaskController::cached(), nullptr) << "signing out drops the kept list";
    // Loads started by these visits may still be running, so they get time to end before owner
    // goes out of scope.
    waitUntil([] { return content::runningDetached() == 0; }, 5000);
}

TEST_F(TaskListControllerTest, CreateDialogStoresItsDefaults)
{
    ZoltTaskCreateController create;
    create.setTaskService(&tasks());
    create.name = QStringLiteral("新任务");
    EXPECT_TRUE(base::test::wait(create.submit()));
    ASSERT_TRUE(create.createdTask());
    const auto stored = base::test::wait(tasks().queryTask(create.createdTask()->uuid.toString()));
    ASSERT_TRUE(stored);
    // These are the values stored when only the name was filled in; 600'000 ms is 10 minutes.
    EXPECT_EQ(stored->difficulty, 3);
    EXPECT_EQ(stored->urgency, false);
    EXPECT_EQ(stored->importance, false);
    EXPECT_EQ(stored->estimatedTime, 600'000);
    // The "?" tells an absent value from an empty one: the dialog has to store an empty string.
    EXPECT_EQ(stored->tags.value_or("?"), "");

    ZoltTaskCreateController typed;
    typed.setTaskService(&tasks());
    // A fraction is accepted here: 1.5 hours is stored as 5'400'000 ms.
    typed.estimate = {QStringLiteral("1.5"), TaskEstimate::kHour};
    EXPECT_TRUE(base::test::wait(typed.submit()));
    EXPECT_EQ(base::test::wait(tasks().queryTask(typed.createdTask()->uuid.toString()))->estimatedTime, 5'400'000);

    ZoltTaskCreateController wrong;
    wrong.setTaskService(&tasks());
    // Text that is not a number makes submit return false, sets the error and creates no task.
    wrong.estimate = {QStringLiteral("半小时"), TaskEstimate::kMinute};
    EXPECT_FALSE(base::test::wait(wrong.submit())) << "the dialog stays open";
    EXPECT_EQ(wrong.estimateError, TaskEstimateEdit::kInvalid);
    EXPECT_FALSE(wrong.createdTask());
}

TEST_F(TaskListControllerTest, EditingWithoutTouchingTheEstimateKeepsIt)
{
    struct Case
    {
        std::optional<qint64> stored;
        QString shownNumber;
        QString shownUnit;
    };
    // The shown unit fits the amount: 5'400'000 ms opens as 90 minutes, 172'800'000 as 2 days.
    // Zero, an absent value and a negative one open as "0", an empty text and "-1", and none of
    // them may block the save or be rewritten by it.
    const Case cases[] = {{5'400'000, "90", TaskEstimate::kMinute},
                          {0, "0", TaskEstimate::kMinute},
                          {std::nullopt, "", TaskEstimate::kMinute},
                          {-60'000, "-1", TaskEstimate::kMinute},
                          {172'800'000, "2", TaskEstimate::kDay}};
    for (const auto &c : cases) {
        const auto task = addTask("估时", [&](auto &t) {
            t.estimatedTime = c.stored;
            t.tags = QStringLiteral("a, ,b,,");
            t.difficulty = std::nullopt;
        });
        ZoltTaskEditController edit(task);
        edit.setTaskService(&tasks());
        edit.onInitState(nullptr, nullptr);
        EXPECT_EQ(edit.estimate.number, c.shownNumber);
        EXPECT_EQ(edit.estimate.unit, c.shownUnit);
        // An absent difficulty opens as 3, the same level the create dialog starts with.
        EXPECT_EQ(edit.difficulty, 3);
        EXPECT_EQ(edit.selectedTags(), (QStringList{"a", "b"}));
        edit.name = QStringLiteral("改名");
        EXPECT_TRUE(base::test::wait(edit.submit()));
        const auto stored = base::test::wait(tasks().queryTask(task.uuid.toString()));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->estimatedTime, c.stored) << c.stored.value_or(-1);
        EXPECT_EQ(stored->name, "改名");
        // Saving writes the tags back in tidy form, so "a, ,b,," becomes "a,b" although the tags
        // were not touched.
        EXPECT_EQ(stored->tags, "a,b");
    }
    // Only an edit of number or unit writes a new estimate.
    const auto task = addTask("改估时", [](auto &t) { t.estimatedTime = 5'400'000; });
    ZoltTaskEditController edit(task);
    edit.setTaskService(&tasks());
    edit.onInitState(nullptr, nullptr);
    // 1.5 hours equals the old 90 minutes, so the stored value stays at 5'400'000. Changing the
    // number to 2 in the same dialog then moves it to 7'200'000, which shows that the edited
    // number and unit are used together.
    edit.updateUnit(TaskEstimate::kHour);
    edit.estimate.number = QStringLiteral("1.5");
    EXPECT_TRUE(base::test::wait(edit.submit()));
    EXPECT_EQ(base::test::wait(tasks().queryTask(task.uuid.toString()))->estimatedTime, 5'400'000);
    edit.estimate.number = QStringLiteral("2");
    EXPECT_TRUE(base::test::wait(edit.submit()));
    EXPECT_EQ(base::test::wait(tasks().queryTask(task.uuid.toString()))->estimatedTime, 7'200'000);
}

} // namespace
} // namespace tavrio::test
