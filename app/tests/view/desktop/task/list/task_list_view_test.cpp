/*
 * Drives the task page and its dialogs as a user would, in a real window over the real task
 * service, once in each theme. A test stores tasks, opens a page, acts through menus, cards or
 * dialogs, waits for the detached work to end, and then compares the widgets with what the service
 * has stored. Pages, menus and pickers are looked up below one window owned by the fixture, while
 * dialogs are found among the application's top-level widgets. Most steps finish asynchronously,
 * so results are polled with a time limit.
 */
#include "app/service/config/config_service_impl.h"
#include "app/tests/view/desktop/task/list/task_list_fixture.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/note/tag_popup_widget.h"
#include "app/view/desktop/shell_pages.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/desktop/task/dialog/task_estimate_fields.h"
#include "app/view/desktop/task/dialog/task_flag_switch.h"
#include "app/view/desktop/task/dialog/task_flag_tile.h"
#include "app/view/desktop/task/dialog/task_tag_row.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"
#include "app/view/desktop/task/list/task_card.h"
#include "app/view/desktop/task/list/task_card_controller.h"
#include "app/view/desktop/task/list/task_card_list.h"
#include "app/view/desktop/task/list/task_page.h"
#include "app/view/desktop/task/list/task_second_row.h"
#include "app/view/desktop/task/list/task_sidebar.h"
#include "app/view/desktop/task/list/task_table_view.h"
#include "app/view/desktop/task/list/task_tag_filter_chip.h"
#include "app/view/desktop/task/list/task_top_section.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_search_field.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "app/widgets/table/zolt_page_table.h"
#include "ui_kit/popup/popup_window.h"
#include "ui_kit/popup/toggle_item.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

class TaskListViewTest : public TaskListTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter is taken here because SetUp, which runs after construction, already applies
    // the theme from it.
    TaskListViewTest() { dark = GetParam(); }
    void TearDown() override
    {
        // Dialogs end first: a host destroyed with its window would leave its opener waiting.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                h->dismiss();
        // The order matters: running work may still refer to the page, so it ends before the
        // window goes, and the window goes before the base class resets the service its controller
        // was given.
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        window.reset();
        TaskListTest::TearDown();
    }
    // Other tests rely on these values: the first task carries two tags in one comma-separated
    // string and 90 minutes, two of the four are tagged 工作, and the last has an empty name. Fields
    // not set here keep the defaults of addTask.
    void seed()
    {
        addTask("整理季度目标", [](auto &t) {
            t.importance = true;
            t.urgency = true;
            t.tags = QStringLiteral("工作,规划");
            t.estimatedTime = 5'400'000;
            t.difficulty = 4;
        });
        addTask("预约体检", [](auto &t) {
            t.tags = QStringLiteral("生活");
            t.importance = true;
            t.difficulty = 1;
        });
        addTask("修复登录页样式", [](auto &t) {
            t.urgency = true;
            t.tags = QStringLiteral("工作");
            t.estimatedTime = 7'200'000;
            t.difficulty = 2;
        });
        addTask("", [](auto &t) { t.difficulty = 5; });
    }
    // Replaces the window of an earlier call, so page pointers from that call are dead afterwards.
    // It returns after the first load, so callers can read the rows at once.
    TaskPage *open(int width, int height = 720)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new TaskPage(new TaskController(&tasks(), window.get()), QStringLiteral("/task"), window.get());
        layout->addWidget(page);
        window->show();
        idle(page);
        return page;
    }
    // A load can be running with no detached work, and the other way round, so both conditions are
    // polled together. A timeout is not reported here; the caller's own expectations show it. The
    // short settle and the event pass let the widgets catch up with the loaded rows.
    void idle(TaskPage *page)
    {
        waitUntil([&] { return content::runningDetached() == 0 && !page->controller()->pageController()->isLoading(); },
                  8000);
        settle(40);
        QCoreApplication::processEvents();
    }
    // The menu entry of that text now on show.
    ui_kit::ToggleItem *menuEntry(const QString &text)
    {
        ui_kit::ToggleItem *found = nullptr;
        waitUntil(
            [&] {
            // Visibility counts as well as the text, because entries with the same name can exist
            // without being on show. With several visible matches the last one wins, so a menu is
            // closed before the next is opened.
            for (auto *item : window->findChildren<ui_kit::ToggleItem *>())
                if (item->accessibleName() == text && item->isVisible())
                    found = item;
            return found != nullptr;
            },
            3000);
        // Null when nothing matched in three seconds.
        return found;
    }
    // Escape may not reach each popup, so the menu of each entry found is hidden as well. The wait
    // runs the event loop so that closing is done before the next menu opens; otherwise menuEntry
    // could pick up an entry of the old one.
    void closePopups()
    {
        QTest::keyClick(window.get(), Qt::Key_Escape);
        for (auto *item : window->findChildren<ui_kit::ToggleItem *>())
            ui_kit::hideDropMenu(item);
        QTest::qWait(20);
    }
    QString tag() const { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // Owns the page under test and is the root for the menu entry and tag picker searches.
    std::unique_ptr<QWidget> window;
};

TEST_P(TaskListViewTest, TableAndCardViewsFollowTheWindowWidth)
{
    seed();
    // The widths sit just below, at and far above the 900 px limit. The expectation is computed
    // from the body's measured width, as that is what decides about the sidebar, not the width
    // asked of the window.
    for (int width : {899, 900, 2000}) {
        TaskPage *page = open(width);
        const int bodyWidth = page->body()->width();
        EXPECT_EQ(page->sidebarShown(), bodyWidth >= 900) << width;
        EXPECT_EQ(page->sidebar()->isVisible(), bodyWidth >= 900) << width;
        ASSERT_TRUE(page->tableView());
        const int m = TaskPage::sideMargin(bodyWidth);
        // At this width the content is centred with 300 px free on both sides. QRect::right() is x
        // + width - 1, hence the + 1 when the right edge is compared with bodyWidth - 300.
        if (width == 2000) {
            EXPECT_EQ(m, 300);
            EXPECT_EQ(page->sidebar()->x(), 300);
            EXPECT_EQ(page->tableView()->parentWidget()->geometry().right() + 1, bodyWidth - 300);
        }
        EXPECT_EQ(page->controller()->pageController()->rows.size(), 4u);
        snap(window.get(), QStringLiteral("task_list_table_%1").arg(width));

        // Just one of the two views exists at a time: after the switch tableView() is null. The
        // next round's new page starts with the table again, although this one ends on cards.
        page->controller()->switchView(TaskViewType::card);
        idle(page);
        ASSERT_TRUE(page->cardList());
        EXPECT_EQ(page->cardList()->cards().size(), 4);
        EXPECT_FALSE(page->tableView());
        snap(window.get(), QStringLiteral("task_list_card_%1").arg(width));
    }
    // A blank name shows as unnamed in both views.
    TaskPage *page = window->findChild<TaskPage *>();
    // The last window of the loop is still open in card view, so the titles come from its cards.
    QStringList titles;
    for (auto *card : page->cardList()->cards())
        titles << card->controller()->title();
    EXPECT_TRUE(titles.contains(TaskCardController::kUnnamed));
}

TEST_P(TaskListViewTest, NewTaskFromTheFileMenuShowsInTheList)
{
    TaskPage *page = open(1200);
    EXPECT_TRUE(page->controller()->pageController()->rows.empty());
    // The menu opens its dialogs through the openers the pages fill in.
    registerKitViewOpeners();
    DesktopMenuBar *menu = new DesktopMenuBar(window.get());
    // The entry is found by its text and its callback is called directly, so no menu has to be on
    // show.
    for (auto &top : menu->buildMenus())
        if (top.text == "文件")
            for (auto &item : top.children)
                if (item.text == "新建任务" && item.onTap)
                    item.onTap(menu);
    // A QPointer, because the host may be deleted once the dialog closes; the wait after the
    // create button accepts both a null and a hidden host.
    QPointer<DesktopDialogHost> host = shownDialog();
    ASSERT_TRUE(host);
    auto *dialog = qobject_cast<ZoltTaskCreateView *>(host->dialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "创建任务");
    EXPECT_TRUE(waitUntil([&] { return dialog->nameField()->lineEdit()->hasFocus(); }, 2000));
    typeText(dialog->nameField()->lineEdit(), QStringLiteral("准备演示"));
    dialog->urgentSwitch()->click();
    EXPECT_EQ(dialog->urgentLabel()->text(), "紧急");
    EXPECT_EQ(dialog->estimateFields()->numberField()->text(), "10");

    // The tag picker: a typed tag is added and selected, the chip shows.
    dialog->tagRow()->openPicker();
    TagPopupWidget *picker = nullptr;
    // The picker is looked up below the window, not below the dialog that opened it.
    ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<TagPopupWidget *>()) != nullptr; }, 3000));
    typeText(picker->searchField()->controller(), QStringLiteral("演示"));
    // Adds the text in the search field as a tag. The chip appears later, so it is polled.
    picker->add();
    ASSERT_TRUE(waitUntil([&] { return dialog->tagRow()->chipTags() == QStringList{"演示"}; }, 3000));
    ui_kit::hideDropMenu(picker);
    QTest::qWait(20);

    auto *number = dialog->estimateFields()->numberField();
    // Selecting first makes the typed text replace the preset 10; otherwise the characters would
    // be joined to it.
    number->selectAll();
    typeText(number, QStringLiteral("1.5"));
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand. Index 1 is the hour: 1.5 hours must arrive in the store as 5'400'000 ms.
    dialog->estimateFields()->unitBox()->setCurrentIndex(1);
    Q_EMIT dialog->estimateFields()->unitBox()->activated(1);
    snap(dialog, QStringLiteral("task_create_dialog"));
    dialog->createButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !host || !host->isVisible(); }, 5000));

    // The list picks it up on its next load.
    base::test::wait(page->controller()->refresh());
    ASSERT_EQ(names(*page->controller()->pageController()), QStringList{"准备演示"});
    const auto &row = *page->controller()->pageController()->rows[0];
    EXPECT_EQ(row.value("estimatedTime").toLongLong(), 5'400'000);
    EXPECT_EQ(row.value("tags").toString(), "演示");
    EXPECT_TRUE(row.value("urgency").toBool());
    // The difficulty was not touched in the dialog, so this is the dialog's own default.
    EXPECT_EQ(row.value("difficulty").toInt(), 3);
}

TEST_P(TaskListViewTest, RowMenuEditsAndTimesATask)
{
    seed();
    TaskPage *page = open(1200);
    TaskTableView *table = page->tableView();
    TaskPageController &rows = *page->controller()->pageController();
    const int first = 0;
    // The ids are copied now, since the list reloads during the test and its rows may be replaced.
    // The first row has to be the first seeded task, as the edit dialog below is checked against
    // its name, tags and estimate.
    const QString uuid = rows.rows[first]->value("uuid").toString();
    const QString other = rows.rows[1]->value("uuid").toString();

    // Start from the row menu: the timer keys name the task, the record is stored.
    table->openRowMenu(first, table);
    auto *start = menuEntry(QStringLiteral("开始计时"));
    ASSERT_TRUE(start);
    snap(window.get(), QStringLiteral("task_list_row_menu"));
    start->tap();
    // The start is stored by detached work; the config keys and the record are read once that has
    // ended.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }));
    auto &config = ConfigServiceImpl::instance();
    EXPECT_EQ(config.readConfig<bool>(ZoltTaskTimerController::kRunningKey), true);
    EXPECT_EQ(config.readConfig<QString>(ZoltTaskTimerController::kTaskIdKey), uuid);
    closePopups();

    table->openRowMenu(1, table);
    auto *blocked = menuEntry(QStringLiteral("开始计时"));
    ASSERT_TRUE(blocked);
    // A disabled entry is recognised by its focus policy, NoFocus. One timer runs at a time, so
    // the second row can't start its own while the first row's runs.
    EXPECT_FALSE(blocked->focusPolicy() != Qt::NoFocus) << "another task's timer runs: the entry is disabled";
    closePopups();

    // For the task being timed the same menu offers to stop in place of starting.
    table->openRowMenu(first, table);
    auto *stop = menuEntry(QStringLiteral("停止计时"));
    ASSERT_TRUE(stop);
    stop->tap();
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }));
    EXPECT_EQ(config.readConfig<bool>(ZoltTaskTimerController::kRunningKey), false);
    closePopups();
    QStringList events;
    for (const auto &r : base::test::wait(tasks().queryTaskNodeRecordList(uuid)))
        events << r.eventType.value_or(QString());
    // One start and one stop in that order; the blocked row must have left no record of its own.
    EXPECT_EQ(events, (QStringList{"startTimer", "stopTimer"}));
    EXPECT_TRUE(base::test::wait(tasks().queryTaskNodeRecordList(other)).isEmpty());

    // Edit from the row: the estimate opens exactly and is kept when untouched.
    table->openEditDialog(first);
    QPointer<DesktopDialogHost> host = shownDialog();
    ASSERT_TRUE(host);
    auto *edit = qobject_cast<ZoltTaskEditView *>(host->dialog());
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->nameField()->lineEdit()->text(), "整理季度目标");
    EXPECT_EQ(edit->estimateFields()->numberField()->text(), "90");
    EXPECT_EQ(edit->estimateFields()->unitBox()->currentText(), "分钟");
    EXPECT_EQ(edit->tagRow()->chipTags(), (QStringList{"工作", "规划"}));
    EXPECT_TRUE(edit->urgentTile()->value());
    EXPECT_EQ(edit->urgentTile()->text(), "紧急");
    snap(edit, QStringLiteral("task_edit_dialog"));
    edit->importantTile()->click();
    EXPECT_EQ(edit->importantTile()->text(), "不重要");
    edit->nameField()->lineEdit()->setText(QStringLiteral("整理季度目标（修订）"));
    edit->submitButton()->click();
    // The dialog closing is not enough: the write and the reload of the list run detached, and
    // both are checked next.
    ASSERT_TRUE(waitUntil([&] { return (!host || !host->isVisible()) && content::runningDetached() == 0; }, 5000));
    const auto stored = base::test::wait(tasks().queryTask(uuid));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "整理季度目标（修订）");
    EXPECT_EQ(stored->importance, false);
    // The estimate was opened as 90 minutes and not edited, so it comes back as the same 5'400'000
    // ms although other fields changed.
    EXPECT_EQ(stored->estimatedTime, 5'400'000);
    EXPECT_TRUE(names(rows).contains("整理季度目标（修订）")) << "the list reloads when the dialog closes";

    // Typed text that is no number keeps the dialog open with a message.
    table->openEditDialog(0);
    host = shownDialog();
    ASSERT_TRUE(host);
    edit = qobject_cast<ZoltTaskEditView *>(host->dialog());
    // Whether the x replaces the number or is added to it, the field no longer holds a number.
    typeText(edit->estimateFields()->numberField(), QStringLiteral("x"));
    edit->submitButton()->click();
    // That something does not happen can't be polled for, so a fixed wait gives a wrongly closing
    // dialog time to do so.
    QTest::qWait(50);
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(edit->estimateFields()->errorLabel()->isVisible());
    EXPECT_EQ(edit->estimateFields()->errorLabel()->text(), TaskEstimateEdit::kInvalid);
    host->dismiss();
}

// A choice of a row's menu made after another writer renamed its task acts on the
// task as stored: the copy and the dialog carry the new name. After another writer
// deleted it, the choice says so and brings nothing back, copies nothing, times nothing.
TEST_P(TaskListViewTest, TheRowMenuActsOnTheTaskAsStoredAndSaysADeletedOneIsDeleted)
{
    const struct
    {
        const char *entry;
        // After the outside rename: true once the choice did its change on the stored task.
        std::function<bool(TaskService &, const QString &uuid)> done;
    } rows[] =
        {
            {"复制任务",
             [](TaskService &tasks, const QString &) {
        // Two tasks must carry the new name: the renamed original and its copy. A copy made from
        // the row's old data would have the old name and leave the count at one.
        return waitUntil([&] {
            const auto all = base::test::wait(tasks.queryTaskList({}, {}, {}));
            return std::count_if(all.begin(), all.end(),
                                 [](const auto &task) { return task.name == QStringLiteral("核对报销 外"); })
                   == 2;
        });
             }},
            {"编辑任务",
             [](TaskService &, const QString &) {
        QPointer<DesktopDialogHost> host = shownDialog();
        auto *edit = host ? qobject_cast<ZoltTaskEditView *>(host->dialog()) : nullptr;
        // The name is read before the dialog is dismissed. The dismissal keeps this dialog from
        // being found in the following round, which expects none on show.
        const bool stored = edit && edit->nameField()->lineEdit()->text() == QStringLiteral("核对报销 外");
        if (host)
            host->dismiss();
        return stored;
             }},
      {"开始计时",
       [](TaskService &, const QString &uuid) {
        auto &config = ConfigServiceImpl::instance();
        const bool runs = waitUntil(
            [&] { return config.readConfig<QString>(ZoltTaskTimerController::kTaskIdKey) == uuid; });
        // The timer is marked as stopped for the rounds that follow; a timer running for another
        // task would disable the start entry.
        config.writeConfig(ZoltTaskTimerController::kRunningKey, false);
        return runs;
       }},
        {"删除任务",
         [](TaskService &tasks, const QString &uuid) {
        return waitUntil([&] { return !base::test::wait(tasks.queryTask(uuid)); });
         }},
        };
    seed();
    TaskPage *page = open(1200);
    TaskTableView *table = page->tableView();
    TaskPageController &list = *page->controller()->pageController();
    QStringList toasts;
    // Context object of the connection. It is declared after toasts and so destroyed before it,
    // which ends the connection while the captured list still exists.
    QObject owner;
    QObject::connect(&ToastEvents::instance(), &ToastEvents::shown, &owner,
                     [&toasts](const QString &text) { toasts << text; });
    // Looks the row up by name in the current rows, as positions can change with a reload; -1
    // means the task is not loaded yet.
    const auto rowOf = [&](const QString &name) {
        for (int i = 0; i < int(list.rows.size()); ++i)
            if (list.rows[size_t(i)]->value("name").toString() == name)
                return i;
        return -1;
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.entry);
        const QString entry = QString::fromUtf8(row.entry);
        for (const bool deleted : {false, true}) {
            SCOPED_TRACE(deleted ? "deleted meanwhile" : "renamed meanwhile");
            // A new task for each round, so its id can't match a timer key left by an earlier one.
            // It is stored behind the page's back, hence the reloads until its row appears.
            const QString uuid = addTask(QStringLiteral("核对报销")).uuid.toString();
            ASSERT_TRUE(waitUntil([&] {
                content::startDetached(page->controller()->refresh(), QStringLiteral("reload"));
                idle(page);
                return rowOf(QStringLiteral("核对报销")) >= 0;
            }));
            table->openRowMenu(rowOf(QStringLiteral("核对报销")), table);
            auto *item = menuEntry(entry);
            ASSERT_TRUE(item);
            // The outside write comes after the menu is open and before the tap. The list isn't
            // reloaded in between, so the choice starts from a row that is already out of date.
            auto stored = *base::test::wait(tasks().queryTask(uuid));
            if (deleted) {
                base::test::wait(tasks().deleteTask({uuid}));
            } else {
                stored.name = QStringLiteral("核对报销 外");
                base::test::wait(tasks().updateTask(stored));
            }
            // Counted after the outside write, so a deleted task is already missing from the
            // number. An equal count later means the choice created nothing.
            const int before = int(base::test::wait(tasks().queryTaskList({}, {}, {})).size());
            // Messages from earlier steps are dropped, so the one found below belongs to this
            // choice.
            toasts.clear();
            item->tap();
            if (!deleted) {
                EXPECT_TRUE(row.done(tasks(), uuid));
            } else {
                EXPECT_TRUE(waitUntil([&] { return toasts.contains(TaskController::kDeleted); }))
                    << toasts.join(u'|').toStdString();
                // The checks that follow are about things that must not happen, so they wait until
                // no work is left that could still do them.
                ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
                EXPECT_FALSE(base::test::wait(tasks().queryTask(uuid))) << "brought back";
                EXPECT_EQ(int(base::test::wait(tasks().queryTaskList({}, {}, {})).size()), before) << "a copy made";
                EXPECT_NE(ConfigServiceImpl::instance().readConfig<QString>(ZoltTaskTimerController::kTaskIdKey), uuid);
                for (auto *top : QApplication::topLevelWidgets())
                    EXPECT_FALSE(qobject_cast<DesktopDialogHost *>(top) && top->isVisible()) << "a dialog opened";
            }
            closePopups();
            // The renamed task and its copy go, for the next row to start alike.
            for (const auto &task : base::test::wait(tasks().queryTaskList({}, {}, {})))
                if (task.name && task.name->startsWith(QStringLiteral("核对报销")))
                    base::test::wait(tasks().deleteTask({task.uuid.toString()}));
        }
    }
}

TEST_P(TaskListViewTest, CardShowsItsButtonsUnderThePointerAndFiltersByItsTags)
{
    seed();
    TaskPage *page = open(1200);
    page->controller()->switchView(TaskViewType::card);
    idle(page);
    TaskCard *card = nullptr;
    for (auto *c : page->cardList()->cards())
        if (c->controller()->title() == "整理季度目标")
            card = c;
    ASSERT_TRUE(card);
    EXPECT_EQ(card->tagChipTexts(), (QStringList{"工作", "规划"}));
    EXPECT_EQ(card->attributeTexts(), (QStringList{"重要", "紧急", "难度4"}));
    EXPECT_EQ(card->statusText(), "-");
    EXPECT_EQ(card->buttonsOpacity(), 0.0);
    // The enter event is sent straight to the card, so the test doesn't depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    EXPECT_TRUE(waitUntil([&] { return card->buttonsOpacity() >= 1.0; }, 2000)) << "fades in over 150 ms";
    // The window's picture: a child's own grab leaves its faded buttons out.
    snap(window.get(), QStringLiteral("task_card_hover"));
    EXPECT_EQ(card->menuButton()->toolTip(), "更多");
    EXPECT_EQ(card->tagButton()->toolTip(), "编辑标签");

    // The card's tag picker writes the task's tags.
    card->openTagPicker();
    TagPopupWidget *picker = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (picker = window->findChild<TagPopupWidget *>()) != nullptr; }, 3000));
    // 规划 is selected at this point, so toggling removes it and leaves 工作 as the task's one tag.
    picker->toggle(QStringLiteral("规划"));
    const QString uuid = card->controller()->taskData->value("uuid").toString();
    ASSERT_TRUE(waitUntil([&] {
        const auto t = base::test::wait(tasks().queryTask(uuid));
        return t && t->tags == "工作";
    }));
    ui_kit::hideDropMenu(picker);
    // The tag write's follow-up work (events, the list's own reload) ends before the filter is asked.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0; }, 10000));
    idle(page);

    // A tag chip toggles the list's filter and reloads it.
    for (auto *c : page->cardList()->cards())
        if (c->controller()->title() == "修复登录页样式")
            card = c;
    // This task was seeded with a single tag, so the first chip is the one for 工作.
    ASSERT_EQ(card->tagChips().size(), 1);
    QTest::mouseClick(card->tagChips().first(), Qt::LeftButton);
    // Of the four tasks, two carry 工作 by now: the one whose second tag was removed above and the
    // one whose chip is clicked. The filtered list must therefore come down to two cards.
    ASSERT_TRUE(waitUntil([&] { return content::runningDetached() == 0 && page->controller()->isSelectTag("工作"); }));
    // The filtered reload may land after the flag is set on a busy machine.
    EXPECT_TRUE(waitUntil([&] { return page->cardList()->cards().size() == 2; }, 10000))
        << "cards " << page->cardList()->cards().size() << ", rows "
        << page->controller()->pageController()->rows.size() << ", loading "
        << page->controller()->pageController()->isLoading() << ", tags "
        << page->controller()->selectTags().join(u',').toStdString();
    idle(page);
    for (auto *c : page->cardList()->cards())
        for (auto *chip : c->tagChips())
            EXPECT_EQ(static_cast<TaskTagFilterChip *>(chip)->selected(),
                      static_cast<TaskTagFilterChip *>(chip)->text() == "工作");
    snap(window.get(), QStringLiteral("task_list_card_filtered"));
}

TEST_P(TaskListViewTest, ACardShowsItsWholeTitleWhenThereIsRoomAndCutsItToTheCardWhenNot)
{
    const QString title = QStringLiteral(
        "QA task one for the card title width, with a tail of words that goes on and on");
    addTask(title, [](auto &t) { t.difficulty = 3; });
    TaskPage *page = open(1400);
    page->controller()->switchView(TaskViewType::card);
    idle(page);
    ASSERT_TRUE(page->cardList());
    ASSERT_EQ(page->cardList()->cards().size(), 1);
    TaskCard *card = page->cardList()->cards().first();
    // The label gets its final text after the layout has given it a width, so the text is polled
    // and not read once.
    ASSERT_TRUE(waitUntil([&] { return card->titleLabel()->text() == title; }, 3000))
        << card->titleLabel()->text().toStdString() << " in " << card->titleLabel()->width() << " px";
    snap(window.get(), QStringLiteral("task_card_long_title"));

    // Narrower than the title: cut with an ellipsis at the label's width, not at its first one.
    window->resize(560, 720);
    // The resize reaches the label through events, so they are run on each try. The cut text must
    // end in the single character U+2026, not in three dots.
    ASSERT_TRUE(waitUntil(
        [&] {
        QCoreApplication::processEvents();
        const QString shown = card->titleLabel()->text();
        return shown != title && shown.endsWith(QChar(0x2026));
        },
        3000))
        << card->titleLabel()->text().toStdString();
    // Measured with the label's own font, ellipsis included, so the text on show has to fit the
    // label.
    const QFontMetrics metrics(card->titleLabel()->font());
    EXPECT_LE(metrics.horizontalAdvance(card->titleLabel()->text()), card->titleLabel()->width());
    // Fitting alone would also be true of a title cut down to almost nothing; more than eight
    // characters shows that the available width is used.
    EXPECT_GT(card->titleLabel()->text().size(), 8) << card->titleLabel()->text().toStdString();
    snap(window.get(), QStringLiteral("task_card_long_title_narrow"));
}

// Each test runs twice, false for light and true for dark. The generator puts the theme into the
// test's name in place of an index, matching the suffix that snap gives its pictures.
INSTANTIATE_TEST_SUITE_P(Themes, TaskListViewTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
