/*
 * Opens the menus, sheets and dialogs of the phone's task tab, task page, progress page and timer
 * page, and closes them in each listed way. The fixture stores one task with one item before each
 * test, and the routes are built from that task's id. Some doors lie behind another: their openers
 * go through the first menu or sheet and return the widget pressed on the page. The progress page
 * has a text field, so its test also checks that the keys return there.
 */
#include "app/service/task/task_service_impl.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/view/mobile/task/progress/progress_timeline_entry.h"
#include "base/testing/wait.h"

#include <QPlainTextEdit>

namespace tavrio::test::doors {

namespace {

const QString kItemMenu = QStringLiteral(
    "app/view/mobile/task/item_row/mobile_task_item_menu.cpp showMobileTaskItemMenu › showDropMenu");
const QString kItemSheet = QStringLiteral(
    "app/view/mobile/task/detail/task_item_create_sheet.cpp TaskItemCreateSheet::show › showDesktopDialog");
const QString kActionSheet = QStringLiteral(
    "app/view/mobile/widgets/mobile_action_sheet.cpp showMobileActionSheet › showDesktopDialog");

// The first visible widget of the window of class T, tapped.
template <typename T>
QWidget *tapFirst(AppDoorsTest &t)
{
    // Polls because the widgets may be filled in after the page opens. Hidden ones are passed
    // over, and the first visible one in child order wins.
    T *found = nullptr;
    waitUntil([&] {
        for (T *w : t.root->findChildren<T *>())
            if (w->isVisible())
                return (found = w) != nullptr;
        return false;
    });
    // EXPECT and not ASSERT, because the function returns a value and ASSERT macros need a void
    // one. On failure nothing is tapped and null is returned.
    EXPECT_TRUE(found) << "no " << T::staticMetaObject.className() << " shows";
    if (found)
        click(found);
    return found;
}

} // namespace

// 任务 is also the name of the tab that the test clicks to get here, so tab_menu asks for a
// MobileIconButton of that name. Without the class the tap could hit the tab.
const DoorTable &phoneTaskTabDoors()
{
    static const DoorTable doors{
        {"tab_menu", {kActionSheet}, tapNamed(QStringLiteral("任务"), "MobileIconButton"), barrierCloses()},
        {"create",
         {QStringLiteral(
             "app/view/mobile/task/mobile_task_create_sheet.cpp MobileTaskCreateSheet::show › showDesktopDialog")},
         tapNamed(QStringLiteral("创建任务")),
         barrierCloses()},
        {"row_actions", {}, tapNamed(QStringLiteral("任务操作")), barrierCloses()},
    };
    return doors;
}

// Apart from edit_task, which opens a full page and closes as one, these doors are closed by the
// ways listed for a barrier. 第一项 is the item that the fixture stores, so its name must stay the
// same in both places.
const DoorTable &phoneTaskDetailDoors()
{
    static const DoorTable doors{
        {"task_menu", {kItemMenu}, tapNamed(QStringLiteral("更多")), barrierCloses()},
        {"edit_task",
         {QStringLiteral("app/view/mobile/task/edit/mobile_task_edit_page.cpp MobileTaskEditPage::open › "
                         "MobileFullScreenHost::push")},
         [](AppDoorsTest &t) {
        // 编辑任务 is an entry of the 更多 menu, so the menu is opened first. The button is returned
        // because it stays on the page while the menu goes away.
        QWidget *more = tapNamed(QStringLiteral("更多"))(t);
        choose({QStringLiteral("编辑任务")});
        return more;
         },
         pageCloses()},
        {"add_item", {kItemSheet}, tapNamed(QStringLiteral("新增项")), barrierCloses()},
        {"item_menu", {}, tapNamed(QStringLiteral("第一项")), barrierCloses()},
        {"add_child", {}, tapNamed(QStringLiteral("添加子任务项")), barrierCloses()},
        };
    return doors;
}

// Both doors start from a record in the timeline, so at least one has to be stored and showing
// before they run.
const DoorTable &phoneTaskProgressDoors()
{
    static const DoorTable doors{
        {"record_actions",
         {QStringLiteral("app/view/mobile/task/progress/progress_record_action_sheet.cpp "
                         "ProgressRecordActionSheet::show › showDesktopDialog")},
         &tapFirst<ProgressTimelineEntry>,
         sheetCloses()},
        {"record_time",
         {QStringLiteral("app/view/mobile/task/progress/progress_time_picker_sheet.cpp ProgressTimePickerSheet::show › "
                         "showDesktopDialog")},
         [](AppDoorsTest &t) {
        // The tap opens the record's action sheet, and 修改耗时 in that sheet opens the time picker.
        // The search goes beyond the page's root because the sheet may be a window of its own.
        QWidget *entry = tapFirst<ProgressTimelineEntry>(t);
        click(namedAnywhere(QStringLiteral("修改耗时")));
        return entry;
         },
         sheetCloses()},
        };
    return doors;
}

const DoorTable &phoneTaskTimerDoors()
{
    static const DoorTable doors{
        {"countdown",
         {QStringLiteral("app/view/mobile/task/countdown/countdown_edit_dialog.cpp CountdownEditDialog::open › open")},
         tapNamed(QStringLiteral("设置倒计时")),
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneTaskDoorsTest : public PhoneDoorsTest
{
public:
    // The base fixture goes first, because the task is written into the space that it prepares.
    // The item is added second, as it needs the id that addTask returns.
    void SetUp() override
    {
        PhoneDoorsTest::SetUp();
        taskId = addTask(QStringLiteral("周报"));
        addItem(taskId, QStringLiteral("第一项"));
    }
    // Set in SetUp and used by the tests to build their routes and by the progress record to name
    // its task.
    QString taskId;
};

// The task tab's menu, its 创建任务 sheet and a row's actions, from the notes page's 任务 tab.
TEST_P(PhoneTaskDoorsTest, TheTaskTabsDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile"));
    if (HasFatalFailure())
        return;
    // The route opens on the notes page, so the tab has to be changed by a tap. The check for 创建任务
    // then makes sure that the task tab is the one showing.
    click(named(root.get(), QStringLiteral("任务")));
    ASSERT_TRUE(named(root.get(), QStringLiteral("创建任务")));
    runPhoneDoors(phoneTaskTabDoors(), {}, QStringLiteral("task_tab"));
}

// A task's page: its 更多 menu inside the window and the pages, sheets and
// menus its items open.
TEST_P(PhoneTaskDoorsTest, TheTaskPagesDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/task/detail/") + taskId);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(named(root.get(), QStringLiteral("第一项")));
    runPhoneDoors(phoneTaskDetailDoors(), {}, QStringLiteral("task_detail"));
}

// The progress page with the keys in its field: a record's actions and its time picker give them back.
TEST_P(PhoneTaskDoorsTest, TheProgressPagesDoorsGiveTheKeysBackToItsField)
{
    cloud_client::ZoltTaskNodeRecord record;
    record.taskId = taskId;
    record.eventType = QStringLiteral("progress");
    record.eventData = QStringLiteral("写完了第一节");
    // 25 * 60 * 1000 = 1 500 000, which is twenty-five minutes in milliseconds.
    record.actualTime = 25 * 60 * 1000;
    // Stored before the page opens, so the timeline has an entry for the doors to tap.
    base::test::wait(TaskServiceImpl::getInstance(spaceId).createTaskNodeRecord(record));
    openPhone(QStringLiteral("/mobile/task/detail/") + taskId + QStringLiteral("/progress"));
    if (HasFatalFailure())
        return;
    QPointer<QPlainTextEdit> field;
    ASSERT_TRUE(waitUntil([&] { return (field = root->findChild<QPlainTextEdit *>()) && field->isVisible(); }));
    // The entries are waited for apart from the field, since the records may arrive after the page
    // itself has been built.
    ASSERT_TRUE(waitUntil([&] { return !root->findChildren<ProgressTimelineEntry *>().isEmpty(); }));
    runPhoneDoors(phoneTaskProgressDoors(), textAreaKeys(field), QStringLiteral("task_progress"));
}

// The timer page's 设置倒计时 dialog.
TEST_P(PhoneTaskDoorsTest, TheTimerPagesCountdownDialogClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile/task/detail/") + taskId + QStringLiteral("/timer"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneTaskTimerDoors(), {}, QStringLiteral("task_timer"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneTaskDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
