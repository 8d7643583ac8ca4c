/*
 * Drives the mobile task tab against a real task service, both as bare controllers and as a full
 * window reached through the router. Data goes in through the service, is read back either from
 * the list controller's maps or from the widgets on screen, and after edits is checked once more
 * in storage. Work runs asynchronously, so the tests poll with waitUntil or block on a task before
 * they compare. Theme, router and config are reached through static accessors and shared between
 * tests. PNG shots are saved along the way in the light and dark themes.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/support/zoned_clock.h"
#include "app/tests/view/mobile/note/mobile_note_tab_fixture.h"
#include "app/theme/app_theme.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/main/mobile_main_page.h"
#include "app/view/mobile/note/mobile_note_controller.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/note/mobile_note_page.h"
#include "app/view/mobile/note/mobile_note_tab_label.h"
#include "app/view/mobile/note/mobile_note_texts.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/task/edit/mobile_task_edit_page.h"
#include "app/view/mobile/task/edit/task_edit_field.h"
#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/task/edit/task_edit_switch_tile.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/mobile_task_create_sheet.h"
#include "app/view/mobile/task/mobile_task_item.h"
#include "app/view/mobile/task/mobile_task_list_view.h"
#include "app/view/mobile/task/mobile_task_tab.h"
#include "app/view/mobile/task/task_list_controller.h"
#include "app/view/mobile/task/task_row_actions.h"
#include "app/view/mobile/task/task_row_map.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "ui_kit/tests/gallery.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace tavrio::test {
namespace {

using cloud_client::ZoltTask;

// Adds task seeding, lookups and screenshots to the note tab fixture. Widgets are looked up on
// each call and not stored as members, because route changes and list refreshes replace them.
class MobileTaskTabTest : public MobileNoteTabTest
{
protected:
    TaskServiceImpl &service() { return TaskServiceImpl::getInstance(spaceId); }

    // Builds the task, blocks until the service has stored it and returns the local object. The
    // tests use the uuid of that object as the key of the stored row, so it must match what
    // createTask() wrote. Optional arguments left out stay unset, which is different from false or
    // zero.
    ZoltTask seedTask(const QString &name, bool done = false, std::optional<bool> urgent = std::nullopt,
                      std::optional<bool> important = std::nullopt, std::optional<qint64> difficulty = std::nullopt,
                      std::optional<qint64> estimate = std::nullopt, const QString &tags = {})
    {
        ZoltTask task;
        task.name = name;
        task.isCompleted = done;
        task.urgency = urgent;
        task.importance = important;
        task.difficulty = difficulty;
        task.estimatedTime = estimate;
        // An empty argument leaves the field untouched instead of writing an empty tag string.
        if (!tags.isEmpty())
            task.tags = tags;
        task.createTime = base::DateTime::now();
        // The completion date goes with the flag, so a pending seed carries none.
        if (done)
            task.completeDate = base::DateTime::now();
        base::test::wait(service().createTask(task));
        return task;
    }
    std::optional<ZoltTask> storedTask(const QString &uuid) { return base::test::wait(service().queryTask(uuid)); }
    // Key events carrying text, as an input method delivers Chinese.
    static void typeText(QWidget *field, const QString &text)
    {
        // Sends one press and release per UTF-16 unit, so a character outside the basic plane
        // would arrive as two halves.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    static QStringList names(const QList<QVariantMap> &rows)
    {
        QStringList out;
        for (const auto &row : rows)
            out << row.value(task_rows::kName).toString();
        return out;
    }
    // Returns null while no page is shown or the current page is not the notes page, which lets
    // waitUntil poll it during navigation.
    MobileNotePage *notes() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        return p ? p->findChild<MobileNotePage *>() : nullptr;
    }
    MobileTaskTab *taskTab() const { return notes() ? qobject_cast<MobileTaskTab *>(notes()->taskTab()) : nullptr; }
    // The flag picks the file suffix, for example mobile_task_tab_list_dark, and does not switch
    // the theme. The caller has to call useTheme() first or the name will not match the picture.
    void png(QWidget *widget, const QString &name, bool dark)
    {
        settleUi();
        const QString full = name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // Waits twice: the notes page must exist before its second label can be tapped, and the tab
    // must report its list state before a test asks for listView().
    void openTaskTab()
    {
        go(QStringLiteral("/mobile"));
        ASSERT_TRUE(waitUntil([&] { return notes() != nullptr; }));
        tap(notes()->tabLabel(1));
        ASSERT_TRUE(waitUntil([&] { return taskTab() && taskTab()->shownState() == QLatin1String("list"); }));
    }
};

TEST_F(MobileTaskTabTest, ListSortsCountsCachesAndComputesProgress)
{
    // The seeds are created in an order that matches the expected list neither forwards nor
    // backwards, so sorting by creation time alone cannot pass. The finished one is also urgent,
    // important and of difficulty 1, which shows that completion outweighs the other three.
    const auto hard = seedTask(QStringLiteral("难"), false, std::nullopt, std::nullopt, 4);
    const auto plain = seedTask(QStringLiteral("普通"));
    const auto easyImportant = seedTask(QStringLiteral("重要"), false, false, true, 2);
    const auto urgent = seedTask(QStringLiteral("紧急"), false, true, std::nullopt, 5);
    const auto doneUrgent = seedTask(QStringLiteral("已完成紧急"), true, true, true, 1);
    // Two items of the plain task, one ticked.
    cloud_client::ZoltTaskNode a;
    // Items are tied to their task by the uuid in string form, the same form that keys
    // taskProgress below.
    a.taskId = plain.uuid.toString();
    a.name = QStringLiteral("子项一");
    a.isCompleted = true;
    base::test::wait(service().createTaskNode(a));
    cloud_client::ZoltTaskNode b;
    b.taskId = plain.uuid.toString();
    b.name = QStringLiteral("子项二");
    base::test::wait(service().createTaskNode(b));

    // The controller runs without a page here: a plain widget serves as context, and onDispose()
    // at the end pairs with onInitState().
    MobileTaskController tasks(&service());
    QWidget context;
    tasks.onInitState(&context, nullptr);
    // Progress gets an entry per task, with or without items, so five entries mean the five seeds
    // have been worked through.
    ASSERT_TRUE(waitUntil([&] { return tasks.listController && tasks.listController->taskProgress.size() == 5; }));
    // The two refreshes of the start are over once a third, awaited, is.
    base::test::wait(tasks.refresh());
    TaskListController *list = tasks.listController;
    EXPECT_EQ(tasks.completedStatus, 1);
    EXPECT_EQ(names(list->tasksByStatus[0]),
              (QStringList{QStringLiteral("紧急"), QStringLiteral("重要"), QStringLiteral("普通"), QStringLiteral("难"),
                           QStringLiteral("已完成紧急")}))
        << "urgent, important, then difficulty with missing = 1; completed last";
    // Index 0 holds both kinds, 1 the pending and 2 the completed tasks. The visible list is the
    // one for completedStatus, which starts at 1.
    EXPECT_EQ(names(list->tasks), names(list->tasksByStatus[1]));
    EXPECT_EQ(names(list->tasksByStatus[2]), QStringList{QStringLiteral("已完成紧急")});
    EXPECT_EQ(list->pendingCount, 4);
    EXPECT_EQ(list->completedCount, 1);
    // A task with items shows ticked over total in brackets. One without items counts as a single
    // step of its own: 0/1 while open, 1/1 when done.
    EXPECT_EQ(list->taskProgress.value(plain.uuid.toString()), QStringLiteral("(1/2)"));
    EXPECT_EQ(list->taskProgress.value(hard.uuid.toString()), QStringLiteral("0/1"));
    EXPECT_EQ(list->taskProgress.value(doneUrgent.uuid.toString()), QStringLiteral("1/1"));
    Q_UNUSED(easyImportant);
    Q_UNUSED(urgent);

    // A switch shows the cached rows at once, before the quiet re-query.
    seedTask(QStringLiteral("新完成"), true);
    // The task just seeded is in storage but not yet in the cache. The first change must therefore
    // show one completed name, and the re-query brings the second.
    QList<QStringList> shown;
    QList<bool> loading;
    // The handler writes to local lists by reference, so it is disconnected further down before
    // later changes can reach it.
    const auto watch = QObject::connect(list, &ui_kit::MvcController::changed, list, [&] {
        shown << names(list->tasks);
        loading << list->isLoading();
    });
    tasks.switchCompletedStatus(2);
    // No event loop runs between the switch and this check, so the first change has to be emitted
    // inside switchCompletedStatus() itself.
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.first(), QStringList{QStringLiteral("已完成紧急")}) << "cached rows first";
    EXPECT_FALSE(loading.contains(true)) << "a segment with cached rows shows no indicator";
    ASSERT_TRUE(waitUntil([&] { return list->tasks.size() == 2; }));
    QObject::disconnect(watch);
    // The same status again asks nothing.
    seedTask(QStringLiteral("又一个"), true);
    tasks.switchCompletedStatus(2);
    // A third completed task is now stored. The pause gives an unwanted re-query time to arrive,
    // and the size would then be 3 instead of 2.
    QTest::qWait(100);
    EXPECT_EQ(list->tasks.size(), 2);
    tasks.onDispose();
}

TEST_F(MobileTaskTabTest, AtMostFiveHundredTasksAndVanishedTagsDrop)
{
    // Seeds five more tasks than the limit in the test's name, with creation times one second
    // apart: the first at the base value, the last 504 seconds later.
    for (int i = 0; i < 505; ++i) {
        ZoltTask task;
        task.name = QStringLiteral("任务%1").arg(i);
        task.createTime = base::DateTime::fromMs(1'700'000'000'000 + i * 1000LL);
        base::test::wait(service().createTask(task));
    }
    MobileTaskController tasks(&service());
    QWidget context;
    // Set before onInitState() so that the first load already meets the stale filter. No seeded
    // task carries a tag, so a filter left in place would match nothing and the wait below would
    // run out.
    tasks.selectTags = {QStringLiteral("不存在")};
    tasks.onInitState(&context, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tasks.listController && tasks.listController->pendingCount > 0; }, 20000));
    EXPECT_TRUE(tasks.selectTags.isEmpty()) << "a tag no longer linked to tasks is dropped from the filter";
    EXPECT_EQ(tasks.listController->tasksByStatus[0].size(), TaskListController::kMaxTasks);
    // The pending figure follows the loaded rows and stops at the limit too; it is not the 505
    // tasks in storage.
    EXPECT_EQ(tasks.listController->pendingCount, TaskListController::kMaxTasks);
    tasks.onDispose();
}

// The chosen status tab is drawn in the title colour with the primary
// indicator under it; the others stay grey without one, also after a tap.
TEST_F(MobileTaskTabTest, TheSelectedStatusTabShowsItsIndicator)
{
    // Reads the pixel in the middle of the indicator's rectangle from a fresh rendering of the
    // label, so the test sees what is painted and not just the selected flag.
    const auto indicatorPixel = [](MobileNoteTabLabel *label) {
        const QRectF bar = label->indicatorRect();
        return label->grab().toImage().pixelColor(bar.center().toPoint());
    };
    for (const bool dark : {false, true}) {
        useTheme(dark);
        openTaskTab();
        MobileTaskListView *view = taskTab()->listView();
        ASSERT_TRUE(view);
        // Read after useTheme(), since the colour belongs to the theme in force.
        const QColor primary = MobileKitStyle::current().primary;
        // Starts with the status the controller opens with, so the first tap also covers tapping a
        // tab that is already chosen.
        for (const int chosen : {1, 2, 0}) {
            tap(view->segmentLabel(chosen));
            ASSERT_TRUE(waitUntil([&] { return view->segment() == chosen; }));
            settleUi();
            for (int i = 0; i < 3; ++i) {
                MobileNoteTabLabel *label = view->segmentLabel(i);
                EXPECT_EQ(label->isSelected(), i == chosen) << i;
                // Comparing two booleans checks both directions: the chosen tab must show the
                // primary colour there, and the other two must not.
                EXPECT_EQ(indicatorPixel(label) == primary, i == chosen) << "tab " << i << " chosen " << chosen;
                EXPECT_EQ(label->labelColour() == MobileKitStyle::current().onSurface, i == chosen) << i;
            }
            if (chosen == 1)
                png(view, QStringLiteral("mobile_task_tabs_pending"), dark);
        }
        // Leaves the route so that the next round enters the tab again under the other theme.
        Routes::webRouter().goTo(QStringLiteral("/mobile/settings"));
        settleUi();
    }
    useTheme(false);
}

TEST_F(MobileTaskTabTest, TabListsTasksCreatesOneAndEditsIt)
{
    // The empty state is shot in both themes before anything is created, because the steps after
    // this loop build on one another and leave tasks behind.
    for (const bool dark : {false, true}) {
        useTheme(dark);
        openTaskTab();
        png(window.get(), QStringLiteral("mobile_task_tab_empty"), dark);
        MobileTaskListView *view = taskTab()->listView();
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->items(1).isEmpty());
        Routes::webRouter().goTo(QStringLiteral("/mobile/settings"));
        settleUi();
    }
    useTheme(false);
    openTaskTab();

    // Quick create through the floating button.
    tap(taskTab()->createFab());
    BottomSheetHost *host = nullptr;
    // The predicate stores the sheet it finds, so host is valid once the assertion has passed.
    ASSERT_TRUE(waitUntil([&] { return (host = shownSheet()) != nullptr; }));
    auto *sheet = qobject_cast<MobileTaskCreateSheet *>(host->dialog());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(host)->text(QAccessible::Name), QStringLiteral("新建任务"));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    QTest::keyClicks(sheet->input(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->createButton()->isEnabled()) << "spaces only";
    sheet->input()->clear();
    sheet->input()->setText(QStringLiteral("写周报"));
    EXPECT_TRUE(sheet->createButton()->isEnabled());
    png(host, QStringLiteral("mobile_task_create_sheet"), false);
    tap(sheet->createButton());
    ASSERT_TRUE(waitUntil([&] { return taskTab()->listView() && taskTab()->listView()->items(1).size() == 1; }));
    // Every step of the refresh after the create rebuilds the rows, so a row is
    // read only once that refresh is over, and not across an event loop.
    ASSERT_TRUE(waitUntil([] { return content::runningDetached() == 0; }));
    const QString uuid = taskTab()->listView()->items(1).first()->uuid();
    auto created = storedTask(uuid);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->name, QStringLiteral("写周报"));
    EXPECT_FALSE(created->isCompleted);
    // Quick create asks for a name only in this test, and the estimate stays unset rather than
    // becoming zero.
    EXPECT_FALSE(created->estimatedTime.has_value());
    // Reading storage waited in between, so the rows are counted and fetched again. The uuid was
    // copied as a string and stays usable when a row is replaced.
    ASSERT_EQ(taskTab()->listView()->items(1).size(), 1);
    MobileTaskItem *row = taskTab()->listView()->items(1).first();
    EXPECT_EQ(row->uuid(), uuid);
    EXPECT_EQ(row->metaText()->text().contains(QStringLiteral("今天")), true);
    // With no timer running the second entry is the start action. The timer test below covers the
    // menus while one runs.
    EXPECT_EQ(row->menuTitles(), (QStringList{QStringLiteral("编辑任务"), QStringLiteral("开始计时"),
                                              QStringLiteral("复制任务"), QStringLiteral("删除任务")}));

    seedTask(QStringLiteral("整理会议纪要"), false, true, true, 2, 90 * 60'000, QStringLiteral("工作,会议"));
    seedTask(QStringLiteral("读完一本书"), true, std::nullopt, std::nullopt, 3, std::nullopt, QStringLiteral("学习"));
    // Seeds go straight to the service, past the controller, so the list has to be refreshed by
    // hand to show them.
    content::startDetached(qobject_cast<MobileTaskController *>(notes()->controller()->taskTabController())->refresh(),
                           QStringLiteral("刷新"));
    // The pending rows are the quick-created task and the meeting task. The finished book belongs
    // to segment 2, which gives the figures 2 and 1 below and three rows in segment 0.
    ASSERT_TRUE(waitUntil([&] { return taskTab()->listView()->items(1).size() == 2; }));
    EXPECT_EQ(taskTab()->listView()->metricValues().at(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(taskTab()->listView()->metricValues().at(2)->text(), QStringLiteral("1"));
    // Each card is named by its label and figure, as it reads.
    EXPECT_EQ(taskTab()->listView()->metricCards().at(0)->accessibleName(), QStringLiteral("待处理 2"));
    EXPECT_EQ(taskTab()->listView()->metricCards().at(2)->accessibleName(), QStringLiteral("已完成 1"));
    png(window.get(), QStringLiteral("mobile_task_tab_list"), false);
    tap(taskTab()->listView()->segmentLabel(0));
    ASSERT_TRUE(waitUntil([&] { return taskTab()->listView()->segment() == 0; }));
    EXPECT_EQ(taskTab()->listView()->items(0).size(), 3);
    useTheme(true);
    settleUi();
    png(window.get(), QStringLiteral("mobile_task_tab_list"), true);
    useTheme(false);

    // Edit through the page: the estimate untouched keeps 90 minutes; then edited.
    MobileTaskItem *meeting = nullptr;
    for (auto *item : taskTab()->listView()->items(0))
        if (item->nameText()->text() == QStringLiteral("整理会议纪要"))
            meeting = item;
    ASSERT_TRUE(meeting);
    const QString meetingId = meeting->uuid();
    // Both rounds of the loop open the page with this one snapshot. That works because the light
    // round saves without editing, so the fields read the same in the dark round.
    auto stored = storedTask(meetingId);
    ASSERT_TRUE(stored);
    for (const bool dark : {false, true}) {
        useTheme(dark);
        bool saved = false;
        bool done = false;
        // The coroutine refers to the lambda and to the two flags by reference, so they must
        // outlive it. Both rounds wait for done before the iteration ends.
        auto wait = [&]() -> QCoro::Task<void> {
            saved = co_await MobileTaskEditPage::open(window.get(), *stored);
            done = true;
        };
        content::startDetached(wait(), QStringLiteral("编辑"));
        MobileTaskEditPage *page = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (page = window->findChild<MobileTaskEditPage *>()) != nullptr; }));
        settleUi();
        EXPECT_EQ(page->nameField()->text(), QStringLiteral("整理会议纪要"));
        // The stored 5'400'000 ms appear as 90 with the unit minutes, not as one and a half hours.
        EXPECT_EQ(page->estimateField()->text(), QStringLiteral("90"));
        EXPECT_EQ(page->unitBox()->currentText(), QStringLiteral("分钟"));
        EXPECT_EQ(page->difficultyBox()->currentText(), QStringLiteral("2级"));
        EXPECT_TRUE(page->urgentSwitch()->isChecked());
        EXPECT_EQ(page->tagPills().size(), 2);
        png(MobileFullScreenHost::of(page), QStringLiteral("mobile_task_edit_page"), dark);
        {
            // The cards are drawn in the theme's card surface: lowest container when dark.
            const QImage shot = MobileFullScreenHost::of(page)->grab().toImage();
            // The card is two parents above the name's frame. The sample lies 6 pixels in from its
            // right and top edges, and is scaled by the device pixel ratio because the grabbed
            // image is in physical pixels.
            QWidget *card = page->nameFrame()->parentWidget()->parentWidget();
            const QPoint inside = card->mapTo(MobileFullScreenHost::of(page), QPoint(card->width() - 6, 6));
            const QColor expected = TaskEditPalette::of().cardSurface;
            const QColor seen = shot.pixelColor(inside * shot.devicePixelRatio());
            // The differences of the three channels are added up, and a sum of up to 6 passes as
            // the same colour.
            EXPECT_LE(std::abs(seen.red() - expected.red()) + std::abs(seen.green() - expected.green())
                          + std::abs(seen.blue() - expected.blue()),
                      6)
                << seen.name().toStdString() << " vs " << expected.name().toStdString();
            EXPECT_EQ(expected, QColor(toQColor(dark ? AppTheme::current().scheme.surfaceContainerLowest
                                                     : AppTheme::current().scheme.surface)));
        }
        // The light round only proves that saving an untouched page keeps the estimate; the dark
        // round goes on to change the fields.
        if (!dark) {
            tap(page->saveButton());
            ASSERT_TRUE(waitUntil([&] { return done; }));
            EXPECT_TRUE(saved);
            EXPECT_EQ(storedTask(meetingId)->estimatedTime, 90 * 60'000) << "untouched estimate kept";
            continue;
        }
        // Blank name: nothing saved.
        page->nameField()->selectAll();
        QTest::keyClick(page->nameField(), Qt::Key_Backspace);
        tap(page->saveButton());
        // The refused save leaves the page open with its error shown, and the typing that follows
        // must clear the outline without another save.
        EXPECT_TRUE(page->nameError()->isVisible());
        EXPECT_TRUE(page->nameFrame()->error()) << "the field is outlined in the error colour";
        png(MobileFullScreenHost::of(page), QStringLiteral("mobile_task_edit_page_blank_name"), dark);
        typeText(page->nameField(), QStringLiteral("会议纪要 v2"));
        EXPECT_FALSE(page->nameFrame()->error());
        page->estimateField()->selectAll();
        QTest::keyClicks(page->estimateField(), QStringLiteral("2"));
        // QComboBox emits activated() for a choice by the user and not for setCurrentIndex(), so
        // the test emits it itself. Index 1 is hours, and 2 hours are stored as 7'200'000 ms.
        page->unitBox()->setCurrentIndex(1);
        Q_EMIT page->unitBox()->activated(1);
        // Levels start at 1 while indexes start at 0, so index 4 is stored as difficulty 5.
        page->difficultyBox()->setCurrentIndex(4);
        Q_EMIT page->difficultyBox()->activated(4);
        // A tap on the tile's label flips its switch as well as one on the switch.
        QTest::mouseClick(page->urgentTile(), Qt::LeftButton, {}, QPoint(12, page->urgentTile()->height() / 2));
        EXPECT_FALSE(page->urgentSwitch()->isChecked());
        EXPECT_FALSE(page->controller()->urgent);
        // The two taps turn the switch on and off again, so the page is saved with urgency off.
        tap(page->urgentSwitch());
        EXPECT_TRUE(page->controller()->urgent);
        tap(page->urgentSwitch());
        // A tap on a pill removes its tag, taking the count from two to one to none. The pills are
        // asked for again before each tap, since the previous one changed them.
        tap(page->tagPills().first());
        ASSERT_EQ(page->tagPills().size(), 1);
        // Without a tag the whole area right of the tag button opens the tag sheet.
        tap(page->tagPills().first());
        ASSERT_TRUE(page->tagPills().isEmpty());
        settleUi();
        EXPECT_EQ(page->tagArea()->accessibleName(), QStringLiteral("点击选择标签"));
        QTest::mouseClick(page->tagArea(), Qt::LeftButton, {},
                          QPoint(page->tagArea()->width() - 4, page->tagArea()->height() / 2));
        // Finds the sheet by class name among the visible widgets of the application, so a hidden
        // one counts as closed.
        const auto tagSheet = [] {
            for (QWidget *w : QApplication::allWidgets())
                if (w->isVisible() && QByteArray(w->metaObject()->className()).contains("TagPicker"))
                    return w;
            // The cast gives both return statements the same type, which the deduced return type
            // of a lambda requires.
            return static_cast<QWidget *>(nullptr);
        };
        ASSERT_TRUE(waitUntil([&] { return tagSheet() != nullptr; }));
        QTest::keyClick(tagSheet(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return tagSheet() == nullptr; }));
        // Picking again through the button puts one tag back.
        page->controller()->tagPopupController()->selectTags = {QStringLiteral("会议")};
        // The blanks around the text are there to be trimmed; the stored description is expected
        // without them.
        page->descriptionField()->setPlainText(QStringLiteral("  周五前发出  "));
        tap(page->saveButton());
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_TRUE(saved);
        const auto edited = storedTask(meetingId);
        ASSERT_TRUE(edited);
        EXPECT_EQ(edited->name, QStringLiteral("会议纪要 v2"));
        EXPECT_EQ(edited->description, QStringLiteral("周五前发出"));
        EXPECT_EQ(edited->estimatedTime, 2 * 3'600'000LL);
        EXPECT_EQ(edited->difficulty, 5);
        EXPECT_EQ(edited->urgency, false);
        // Importance was never touched on the page, so this checks that saving carries the old
        // value along.
        EXPECT_EQ(edited->importance, true);
        EXPECT_EQ(edited->tags, QStringLiteral("会议"));
    }
}

TEST_F(MobileTaskTabTest, RowTimerActionsFollowTheStoredTimer)
{
    const auto first = seedTask(QStringLiteral("甲"));
    const auto second = seedTask(QStringLiteral("乙"));
    const QString a = first.uuid.toString();
    const QString b = second.uuid.toString();
    MobileTaskController tasks(&service());
    QWidget context;
    tasks.onInitState(&context, nullptr);
    ASSERT_TRUE(waitUntil([&] { return tasks.listController && tasks.listController->tasks.size() == 2; }));
    // Returns a copy of the row, or an empty map when the uuid is not listed, so the result does
    // not depend on the list staying unchanged.
    const auto rowOf = [&](const QString &uuid) {
        for (const auto &row : tasks.listController->tasks)
            if (task_rows::uuidOf(row) == uuid)
                return row;
        return QVariantMap();
    };
    // Lists the event types stored for a task; a record without a type shows up as an empty string
    // instead of being skipped.
    const auto records = [&](const QString &uuid) {
        QStringList types;
        for (const auto &record : base::test::wait(service().queryTaskNodeRecordList(uuid)))
            types << record.eventType.value_or(QString());
        return types;
    };

    EXPECT_TRUE(base::test::wait(task_row_actions::startTimer(&tasks, a)));
    // The running timer is kept in the config under keys of ZoltTaskTimerController, so the row
    // actions are judged by what they leave there.
    auto &config = ConfigServiceImpl::instance();
    EXPECT_TRUE(config.readValue(ZoltTaskTimerController::kRunningKey).toBool());
    EXPECT_EQ(config.readValue(ZoltTaskTimerController::kTaskIdKey).toString(), a);
    // The task was seeded without an estimate, and the maximum is 25 minutes, that is 1'500'000
    // ms.
    EXPECT_EQ(config.readValue(ZoltTaskTimerController::kMaxDurationKey).toLongLong(), 25 * 60'000);
    // Polled, because the record need not be stored yet when startTimer() has returned.
    EXPECT_TRUE(waitUntil([&] { return records(a) == QStringList{QStringLiteral("startTimer")}; }));

    // Both rows are built while A's timer runs, so their menus reflect that state. They are
    // declared after the controller they are given and are therefore destroyed before it.
    MobileTaskItem rowA(rowOf(a), tasks.listController, &tasks);
    MobileTaskItem rowB(rowOf(b), tasks.listController, &tasks);
    EXPECT_EQ(rowA.menuTitles(), (QStringList{QStringLiteral("编辑任务"), QStringLiteral("停止计时"),
                                              QStringLiteral("复制任务"), QStringLiteral("删除任务")}));
    EXPECT_EQ(rowB.menuTitles(),
              (QStringList{QStringLiteral("编辑任务"), QStringLiteral("复制任务"), QStringLiteral("删除任务")}))
        << "another task's timer runs: neither start nor stop";

    // A start refused because A's timer runs writes no record for B.
    EXPECT_FALSE(base::test::wait(task_row_actions::startTimer(&tasks, b)));
    // The menu path has to respect the same refusal as the direct call, so it is tried as well
    // before the records are read.
    base::test::wait(task_row_actions::handleMenuAction(&context, &tasks, task_row_actions::kStartTimer, b));
    EXPECT_TRUE(records(b).isEmpty());

    base::test::wait(task_row_actions::stopTimer(&tasks, a));
    EXPECT_FALSE(config.readValue(ZoltTaskTimerController::kRunningKey).toBool());
    EXPECT_TRUE(waitUntil([&] { return records(a).contains(QStringLiteral("stopTimer")); }));

    // Reopening and completing go through the service.
    base::test::wait(task_row_actions::toggleCompleted(&context, &tasks, b, true));
    EXPECT_TRUE(storedTask(b)->isCompleted);
    // Completing through the action must also stamp the completion date, as it is not set by the
    // test.
    EXPECT_TRUE(storedTask(b)->completeDate.has_value());
    base::test::wait(task_row_actions::toggleCompleted(&context, &tasks, b, false));
    EXPECT_FALSE(storedTask(b)->isCompleted);
    tasks.onDispose();
}

// Today's tracked time reads in ☰ as on the desktop's task page, in its
// largest whole unit, never as a count of milliseconds.
TEST_F(MobileTaskTabTest, DrawerShowsTodaysTrackedTimeAsADuration)
{
    // Today's figures count the UTC day of local midnight: in UTC that is
    // the day of what is made now, at any hour.
    const ZonedClock utc(QTimeZone::utc());
    const ZoltTask task = seedTask(QStringLiteral("计时任务"));
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = task.uuid.toString();
    record.eventType = QStringLiteral("progress");
    // In milliseconds: 33764 is 33 whole seconds and 764 ms. The remainder is dropped, so the
    // drawer must read 33 seconds and not 34.
    record.actualTime = 33764;
    record.eventTime = base::DateTime::now();
    record.createTime = base::DateTime::now();
    base::test::wait(service().createTaskNodeRecord(record));

    openTaskTab();
    MobileIconButton *menu = nullptr;
    // The button is found by its accessible name, as several icon buttons can sit on the page.
    for (auto *b : notes()->findChildren<MobileIconButton *>())
        if (b->accessibleName() == MobileNoteTexts::kMenu)
            menu = b;
    tap(menu);
    auto *main = Routes::webRouter().view()->currentWidget()->findChild<MobileMainPage *>();
    ASSERT_TRUE(main && main->edgeDrawer()->isOpen());
    MobileDrawer *drawer = main->drawer();
    // Collects the texts anew on each call, so polling sees figures that are filled in after the
    // drawer has opened.
    auto values = [&] {
        QStringList out;
        for (auto *text : drawer->content()->findChildren<MobileText *>(QStringLiteral("statValue")))
            out << text->text();
        return out;
    };
    EXPECT_TRUE(waitUntil([&] {
        settleUi();
        return values() == QStringList({"1", "1", QStringLiteral("33秒")});
    })) << values().join(u',').toStdString();
    // The picture waits for the slide to finish, otherwise it could catch the drawer half open.
    ASSERT_TRUE(waitUntil([&] { return main->edgeDrawer()->progress() >= 1.0; }));
    png(window.get(), QStringLiteral("mobile_task_drawer_time"), false);
}

} // namespace
} // namespace tavrio::test
