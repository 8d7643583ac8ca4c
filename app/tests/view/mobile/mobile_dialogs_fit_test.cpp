/*
 * Opens dialogs, sheets, drawers and menus of the phone from a table, each over a plain window at
 * two phone sizes, and checks where it stands, whether its text and buttons fit, where the
 * keyboard focus is and whether its controls have names. A table row opens its surface through the
 * fixture, which keeps the tasks and controllers that must live on after the row's function
 * returns. The parameterised test then measures the widget it got back and saves a picture of it.
 * TearDown closes and deletes in a fixed order, views before the controllers they point to. A
 * second, plain test scans the phone's sources with regular expressions and compares the files
 * found with those the table names, in both directions.
 */
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "app/service/theme/argb_color.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/accessibility_walk.h"
#include "app/tests/view/mobile/fake_tab_filters.h"
#include "app/tests/widgets/ai/chat_input/project_selector_fakes.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_menu.h"
#include "app/view/desktop/doc/doc_versions_dialog.h"
#include "app/view/desktop/doc/update_doc_dialog.h"
#include "app/view/desktop/note/export_dialogs.h"
#include "app/view/desktop/note/export_pdf_controller.h"
#include "app/view/desktop/note/note_dialog_host.h"
#include "app/view/desktop/note/send_note_to_employee_dialog.h"
#include "app/view/desktop/note/tag_popup_controller.h"
#include "app/view/mobile/ai/chat/full_content/message_action_sheet.h"
#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_dialog.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_sheet.h"
#include "app/view/mobile/ai/chat/popup/chat_popups.h"
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_controller.h"
#include "app/view/mobile/ai/chat/popup/clear_session_dialog_view.h"
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_controller.h"
#include "app/view/mobile/ai/chat/popup/device_switch_dialog_view.h"
#include "app/view/mobile/ai/employee/detail/config/mobile_bind_device_dialog.h"
#include "app/view/mobile/ai/employee/detail/permission/mobile_permission_rule_sheet.h"
#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"
#include "app/view/mobile/ai/skill/mobile_skill_source_sheet.h"
#include "app/view/mobile/ai/todo_detail/todo_add_task_dialog.h"
#include "app/view/mobile/ai/todo_detail/work_confirm_dialog.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_sheets.h"
#include "app/view/mobile/devices/mobile_device_detail_sheet.h"
#include "app/view/mobile/devices/mobile_name_dialog.h"
#include "app/view/mobile/doc/repo/mobile_doc_repository_page.h"
#include "app/view/mobile/doc/repo/mobile_edit_group_dialog.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_controller.h"
#include "app/view/mobile/doc/search/mobile_doc_repo_search_filter_panel.h"
#include "app/view/mobile/import/source/import_confirm_dialog.h"
#include "app/view/mobile/note/detail/mobile_note_detail_dialogs.h"
#include "app/view/mobile/note/history/note_history_restore_dialog.h"
#include "app/view/mobile/search/mobile_right_drawer.h"
#include "app/view/mobile/search/mobile_search_controller.h"
#include "app/view/mobile/search/mobile_search_filter_controller.h"
#include "app/view/mobile/search/mobile_search_filter_drawer.h"
#include "app/view/mobile/settings/logs/mobile_log_clear_dialog.h"
#include "app/view/mobile/space/create/mobile_key_dialogs.h"
#include "app/view/mobile/space/create/mobile_key_import_sheet.h"
#include "app/view/mobile/space/detail/mobile_space_detail_controller.h"
#include "app/view/mobile/space/detail/mobile_space_detail_view.h"
#include "app/view/mobile/space/list/mobile_space_delete_dialog.h"
#include "app/view/mobile/task/countdown/countdown_edit_dialog.h"
#include "app/view/mobile/task/detail/task_item_create_sheet.h"
#include "app/view/mobile/task/item_row/mobile_task_item_menu.h"
#include "app/view/mobile/task/mobile_task_create_sheet.h"
#include "app/view/mobile/task/progress/progress_record_action_sheet.h"
#include "app/view/mobile/task/progress/progress_time_picker_sheet.h"
#include "app/view/mobile/theme/mobile_background_image_picker_sheet.h"
#include "app/view/mobile/theme/mobile_color_dialog.h"
#include "app/view/mobile/theme/mobile_theme_sheet.h"
#include "app/view/mobile/user/mobile_change_password_dialog.h"
#include "app/view/mobile/user/mobile_user_confirm_dialog.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer.h"
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_controller.h"
#include "app/view/mobile/widgets/mobile_edge_drawer.h"
#include "app/view/mobile/widgets/tag_picker_sheet.h"
#include "app/widgets/ai/selectors/project_picker_dialog.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/dialog/mobile_dialog.h"
#include "app/widgets/dialog/update_dialog.h"
#include "app/widgets/file/file_dialog_service.h"
#include "app/widgets/file/phone_file_picker.h"
#include "app/widgets/file_picker/file_picker_dialog.h"
#include "app/widgets/status_bar/sync_file_info_dialog.h"
#include "ui_kit/popup/dialog_focus.h"
#include "ui_kit/popup/popup_window_widget.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace tavrio::test {
namespace {

// Where a door's surface stands in the window: in its middle, along its
// bottom edge (a sheet), along its left or right edge from top to bottom (a
// drawer), or at the control that opened it (a menu).
enum class Place { middle, bottom, left, right, anchored };

// Declared ahead because the two types need each other: a Door's function takes the fixture by
// reference, and the fixture's test parameter contains a Door.
class PhoneDoorsTest;

// One dialog, sheet or popup the phone opens: the files under app/view/mobile
// whose code opens it, and how the test opens it over the window.
struct Door
{
    // Becomes part of the test's name and of the picture's file name, so it must be unique in the
    // table and hold only letters, digits and underscores, which is what GoogleTest accepts.
    const char *name;
    // Paths relative to the source root, spelled as doorsInTheSources() spells its keys. The list
    // may be empty, and two doors may name the same file, because the paths are gathered into a
    // set before they are compared.
    QStringList sources;
    // Chooses which distances to the window's edges are checked, and for `anchored` also a
    // different rule for the keyboard focus.
    Place place;
    // Returns the widget to be tested, which need not be visible yet since the test waits for
    // that. A null result fails the test as a door that did not open.
    std::function<QWidget *(PhoneDoorsTest &t)> open;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const Door &door, std::ostream *out)
{
    *out << door.name;
}

// Global coordinates, so that a dialog in a window of its own and a host laid inside the test
// window can be compared with the same arithmetic.
QRect onScreen(const QWidget *w)
{
    // The widget's own origin is mapped, not its pos(), which would be relative to its parent.
    return QRect(w->mapToGlobal(QPoint()), w->size());
}

// The part of `w` a person sees: what the scrolling areas it lies in show of it.
QRect seenPart(const QWidget *w, const QWidget *top)
{
    // Starts from the whole widget and is cut down by each viewport on the way up. A button 40
    // high of which a scrolling area shows the upper 15 ends up 15 high here.
    QRect seen = onScreen(w);
    // The walk stops before `top`, so only areas inside the surface cut the rectangle. Nested
    // areas each take their share.
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p))
            seen &= onScreen(area->viewport());
    // Empty when the widget is scrolled out of view altogether; the callers use that to leave it
    // out.
    return seen;
}

// A scrolling area around controls only carries them; Tab lands on them, not on it.
bool carriesControls(const QWidget *w)
{
    // Anything that does not scroll is no mere carrier, so the check for a name applies to it.
    if (!qobject_cast<const QAbstractScrollArea *>(w))
        return false;
    // Visibility is asked relative to `w`, so the answer does not depend on whether the window
    // itself is shown. The policy is masked because Qt::StrongFocus and Qt::WheelFocus contain the
    // TabFocus bit along with others.
    for (const QWidget *c : w->findChildren<QWidget *>())
        if (c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            return true;
    // With no control inside, the area itself is where Tab lands, so it needs a name of its own.
    return false;
}

// Asks the accessibility interface and not accessibleName(), because Qt derives a name from other
// sources too, such as a button's text, and that derived name is what a screen reader speaks.
QString nameOf(QWidget *w)
{
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(w);
    // A name of blanks only is trimmed to empty, and a widget without an interface gives empty as
    // well, so both count as unnamed.
    return read ? read->text(QAccessible::Name).trimmed() : QString();
}

// Text for failure messages only: the class, then a button's text, then an accessible name if one
// was set, as in QPushButton '删除' named 'delete'.
QString describe(const QWidget *w)
{
    // Null is an ordinary input here, since QApplication::focusWidget() returns null when nothing
    // has the focus.
    if (!w)
        return QStringLiteral("nothing");
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        text += QStringLiteral(" '") + b->text() + u'\'';
    if (!w->accessibleName().isEmpty())
        text += QStringLiteral(" named '") + w->accessibleName() + u'\'';
    return text;
}

// The parameter is a tuple because Combine() pairs each door with each window size. The members
// hold what a door creates and the surface still uses after the door's function has returned.
class PhoneDoorsTest : public ContentTest, public ::testing::WithParamInterface<std::tuple<Door, QSize>>
{
public:
    void SetUp() override
    {
        // The doors as the phone shows them: its own file pickers, its back key.
        qputenv("TAVRIO_PLATFORM", "mobile");
        // Runs after the platform variable is set, so whatever the base class builds already finds
        // the phone's value in the environment.
        ContentTest::SetUp();
        // The file pickers start in the home folder: the test's, with a file and a folder in it.
        _home = qgetenv("HOME");
        // The old value was saved just above, and TearDown puts it back, so later tests in the
        // same process do not inherit this test's folder.
        qputenv("HOME", home.path().toUtf8());
        // The picker doors need something to list: the test waits until a phone picker shows at
        // least one name and fails if none appears.
        QDir(home.path()).mkpath(QStringLiteral("会议纪要"));
        QFile note(home.file(QStringLiteral("二〇二六年度预算与采购计划（修订稿）.xlsx")));
        // Opening for writing is enough to create the file. It stays empty and is closed when
        // `note` goes out of scope.
        EXPECT_TRUE(note.open(QIODevice::WriteOnly));
        useTheme(false);
        // Sized before it is shown, so a surface opened over it lays itself out for the size under
        // test from the start.
        window.resize(std::get<1>(GetParam()));
        window.show();
        window.activateWindow();
        // Focus and isActiveWindow() mean nothing until the window system has activated the
        // window. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
    }
    // The order matters: windows are closed, then the window's children deleted, then the tasks
    // and controllers they used, then pending deletions run, and only then is the base class torn
    // down.
    void TearDown() override
    {
        // Dialogs that are windows of their own are not children of the test window's widget list
        // in any useful order, so they are closed by way of the application's list. The test
        // window is left out because it is a member.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible())
                top->close();
        // Lets the closes take effect, including code waiting for a dialog to end, while the
        // controllers that code may use still exist.
        QCoreApplication::processEvents();
        // The views go before the controllers they show.
        qDeleteAll(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        opened.reset();
        running.reset();
        // The QPointer has become null if a view owned the controller and deleted it with itself.
        // Deleting null does nothing, so the controller is not deleted twice.
        delete owner.data();
        projects.reset();
        // Objects given to deleteLater() are destroyed only when their DeferredDelete event is
        // delivered, and processEvents() called outside an event loop may leave it queued. It is
        // sent here so that none of them outlives what the base class is about to take down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ContentTest::TearDown();
        qunsetenv("TAVRIO_PLATFORM");
        qputenv("HOME", _home);
    }

    // Opens a dialog host over the window as its callers do, without waiting for its end.
    QWidget *show(DesktopDialogHost *host)
    {
        // The task is kept in a member and not awaited: it finishes only when the dialog ends,
        // while the test needs control with the dialog still open.
        opened = std::make_unique<QCoro::Task<std::optional<QVariant>>>(showDesktopDialog(host));
        return host;
    }
    // For openers that return a task and not the host. The task is started and kept, then the
    // surface is looked for among the application's widgets. Openers whose result the door does
    // not use pass an empty task, just for the search.
    template <typename T>
    QWidget *shownHost(QCoro::Task<T> task)
    {
        // Wrapping turns a Task of any result type into a Task<void>, so one member can hold them
        // all. The inner task is passed as a parameter because parameters are moved into the
        // coroutine's frame; a capture would live in the temporary lambda and be gone after this
        // statement.
        running = std::make_unique<QCoro::Task<void>>(
            [](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task)));
        // Stays null if nothing turns up in 10 seconds, and the test then reports that the door
        // did not open.
        QWidget *found = nullptr;
        waitUntil(
            [&] {
            // A window of its own, or on the phone a host laid over the window.
            for (QWidget *top : QApplication::allWidgets())
                if (top->isVisible()
                    && (qobject_cast<DesktopDialogHost *>(top) || (top->isWindow() && qobject_cast<QDialog *>(top))))
                    found = top;
            // The loop has no break, so with several matches the last one in the list is taken. A
            // door should therefore leave just one dialog open.
            return found != nullptr;
            },
            10000);
        return found;
    }

    // Declared first among these members and so destroyed last. Its children are already deleted
    // by TearDown at that point.
    QWidget window;
    // Filled by show(). Holds the dialog's task, whose result no test reads.
    std::unique_ptr<QCoro::Task<std::optional<QVariant>>> opened;
    // Filled by shownHost(), with the opener's own result dropped by the wrapper.
    std::unique_ptr<QCoro::Task<void>> running;
    std::unique_ptr<TagPopupController> tags;
    // A controller the door shows, deleted after its views unless one of them took it.
    QPointer<QObject> owner;
    // Members because the main drawer's controller is given pointers to them and keeps running
    // after the door's function has returned.
    FakeTabFilters notes, docs;
    // The project picker works on a plain pointer to this controller, so TearDown resets it only
    // after the views are gone.
    std::unique_ptr<ProjectSelectorController> projects;
    using ContentTest::spaceId;

private:
    // HOME as it was before SetUp changed it.
    QByteArray _home;
};

// Long enough that a card on a window 390 wide must wrap it, which puts the check on wrapped
// labels to work.
const QString kLong = QStringLiteral(
    "确定要删除「二〇二六年第三季度产品路线图与各团队的季度目标对齐会议纪要」吗？此操作无法撤销。");

agent::LanDeviceInfo device()
{
    agent::LanDeviceInfo d;
    d.id = QStringLiteral("dev-2");
    d.name = QStringLiteral("书房的台式电脑");
    d.ip = QStringLiteral("192.168.1.20");
    d.os = QStringLiteral("Linux");
    d.osVersion = QStringLiteral("6.1");
    d.isHost = true;
    return d;
}

// The name is long and has full-width brackets, so rows and titles that show it are tested for cut
// text. The same sample feeds the file sheets and the sync dialog.
agent::DirectoryItem file()
{
    agent::DirectoryItem item;
    item.name = QStringLiteral("二〇二六年度预算与采购计划（修订稿）.xlsx");
    item.path = QStringLiteral("/home/me/文档/") + item.name;
    item.size = 123456;
    item.modified = QStringLiteral("2026-03-01T10:00:00");
    return item;
}

// A static inside a function is built on the first call, so the table is ready whenever GoogleTest
// asks for the parameters, whatever the order in which globals are set up.
const std::vector<Door> &doors()
{
    // The functions capture nothing. Whatever must outlive a call goes into the fixture `t` or
    // belongs to a widget placed over its window.
    static const std::vector<Door> table{
        {"DeleteConfirm",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(MobileDialog::createDeleteConfirmHost(&t.window, kLong)); }},
        {"TextInput",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileDialog::createTextInputHost(&t.window, QStringLiteral("请输入名称"),
                                                        QStringLiteral("重命名"), {}, QStringLiteral("周会")));
         }},
        {"DesktopConfirm",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) {
        DesktopConfirmDialog::Options options;
        options.title = QStringLiteral("确认删除");
        options.message = kLong;
        options.confirmText = QStringLiteral("删除");
        options.danger = true;
        return t.show(DesktopConfirmDialog::createHost(&t.window, options));
         }},
        {"TodoAddTask",
         {QStringLiteral("app/view/mobile/ai/todo_detail/todo_add_task_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(todo_add_task::createHost(&t.window)); }},
        {"WorkConfirm",
         {QStringLiteral("app/view/mobile/ai/todo_detail/work_confirm_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(work_confirm::createHost(&t.window, work_confirm::kDeleteTitle, kLong, work_confirm::kDelete));
         }},
        {"MessageActions",
         {QStringLiteral("app/view/mobile/ai/chat/full_content/message_action_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        // What show() returns is a task and not the sheet, so shownHost() has to find the sheet on
        // the screen.
        return t.shownHost(
            mobile::MessageActionSheet::show(&t.window, true, ChatMessage::user(QStringLiteral("你好")), {}));
         }},
        {"ChatTools",
         {QStringLiteral("app/view/mobile/ai/chat/popup/chat_popup_sheet.cpp"),
          QStringLiteral("app/view/mobile/ai/chat/popup/chat_popups.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        auto *view = new mobile::ChatToolsSheetView(new mobile::ChatToolsSheetController(nullptr, nullptr, {}));
        return t.show(ChatPopupSheet::openOver(&t.window, view, mobile::ChatToolsSheetView::kMaxShare));
         }},
        {"ChatMoreActions",
         {},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        mobile::showMoreActionsSheet(&t.window, nullptr, {});
        // The opener's result is not used, so an empty coroutine is passed: it ends at once, and
        // only the search for a visible host matters.
        return t.shownHost([]() -> QCoro::Task<void> { co_return; }());
         }},
        {"ClearSession",
         {QStringLiteral("app/view/mobile/ai/chat/popup/chat_popup_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        auto *view = new mobile::ClearSessionDialogView(new mobile::ClearSessionDialogController(nullptr));
        return t.show(ChatPopupDialog::openOver(&t.window, view, mobile::ClearSessionDialogView::kContentWidth));
         }},
        {"DeviceSwitch",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) {
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("e1");
        employee.name = QStringLiteral("小助手");
        mobile::showDeviceSwitchDialog(&t.window, employee, {});
        return t.shownHost([]() -> QCoro::Task<void> { co_return; }());
         }},
        {"BindDevice",
         {QStringLiteral("app/view/mobile/ai/employee/detail/config/mobile_bind_device_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("e1");
        employee.name = QStringLiteral("小助手");
        return t.show(mobile::BindDeviceDialog::createHost(&t.window, employee, nullptr, {}));
         }},
        {"PermissionRule",
         {QStringLiteral("app/view/mobile/ai/employee/detail/permission/mobile_permission_rule_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        auto *sheet = new mobile::PermissionRuleSheet(GlobalPermissionType::commandExecute, std::nullopt, true);
        return t.show(mobile::PermissionRuleSheet::createHost(&t.window, sheet, {}));
         }},
        {"EmployeeConfirm",
         {QStringLiteral("app/view/mobile/ai/employee/mobile_employee_confirm.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileEmployeeConfirm::createHost(
            &t.window, {QStringLiteral("删除员工"), kLong, QStringLiteral("删除"), false}));
         }},
        {"EmployeeConfirmSheet",
         {},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        // Differs from the door before it in the last flag alone. With false the confirmation is
        // expected in the middle, with true along the bottom edge.
        return t.show(MobileEmployeeConfirm::createHost(
            &t.window, {QStringLiteral("删除员工"), kLong, QStringLiteral("删除"), true}));
         }},
        {"FolderSource",
         {QStringLiteral("app/view/mobile/ai/skill/mobile_skill_source_sheet.cpp"),
          QStringLiteral("app/view/mobile/devices/mobile_sheet_panel.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(createMobileFolderSourceSheet(&t.window, MobileFolderSourceSubtitles::employeeSkill()));
         }},
        {"ChangePassword",
         {QStringLiteral("app/view/mobile/user/mobile_change_password_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(MobileChangePasswordDialog::createHost(&t.window)); }},
        {"UserConfirm",
         {QStringLiteral("app/view/mobile/user/mobile_user_confirm_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileUserConfirmDialog::createHost(&t.window, MobileUserConfirmDialog::kLogoutText,
                                                          MobileUserConfirmDialog::kLogout));
         }},
        {"EditGroup",
         {QStringLiteral("app/view/mobile/doc/repo/mobile_edit_group_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileEditGroupDialog::createHost(&t.window, QStringLiteral("会议")));
         }},
        {"TaskItemCreate",
         {QStringLiteral("app/view/mobile/task/detail/task_item_create_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        auto *sheet = new TaskItemCreateSheet(nullptr);
        return t.show(TaskItemCreateSheet::createHost(&t.window, sheet));
         }},
        {"TaskCreate",
         {QStringLiteral("app/view/mobile/task/mobile_task_create_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(MobileTaskCreateSheet::createHost(&t.window, new MobileTaskCreateSheet(nullptr)));
         }},
        {"ProgressRecordActions",
         {QStringLiteral("app/view/mobile/task/progress/progress_record_action_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(ProgressRecordActionSheet::createHost(&t.window, new ProgressRecordActionSheet));
         }},
        {"ProgressTimePicker",
         {QStringLiteral("app/view/mobile/task/progress/progress_time_picker_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        // 90 * 60 * 1000 is 5,400,000, an hour and a half in milliseconds, so the picker opens on
        // a value with both hours and minutes in it.
        return t.show(
            ProgressTimePickerSheet::createHost(&t.window, new ProgressTimePickerSheet(qint64(90 * 60 * 1000))));
         }},
        {"CountdownEdit",
         {QStringLiteral("app/view/mobile/task/countdown/countdown_edit_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(CountdownEditDialog::create(&t.window, nullptr).host); }},
        {"BackgroundImagePicker",
         {QStringLiteral("app/view/mobile/theme/mobile_background_image_picker_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(MobileBackgroundImagePickerSheet::createHost(
            &t.window, new MobileBackgroundImagePickerSheet(std::nullopt, {}, {})));
         }},
        {"ColorDialog",
         {QStringLiteral("app/view/mobile/theme/mobile_color_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(
            MobileColorDialog::createHost(&t.window, QStringLiteral("主色"), ArgbColor::fromArgb(0xFF3366CC)));
         }},
        {"ThemeSheet",
         {QStringLiteral("app/view/mobile/theme/mobile_theme_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) { return t.show(MobileThemeSheet::createHost(&t.window, new MobileThemeSheet)); }},
        {"LogClear",
         {QStringLiteral("app/view/mobile/settings/logs/mobile_log_clear_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(mobile_log_clear_dialog::create(&t.window)); }},
        {"NoteDetails",
         {QStringLiteral("app/view/mobile/note/detail/mobile_note_detail_dialogs.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        // Counted from 1970 in UTC, the creation time is 2026-01-01 00:00:00.123 and the update
        // 01:00:00.456 on the same day, so the two rows show different times.
        return t.show(MobileNoteDetailDialogs::createDetailsHost(
            &t.window, {.title = QStringLiteral("周会"),
                        .uuid = QStringLiteral("902bffe4-ea2d-4dba-9e24-9fb8c43b4f91"),
                        .createTime = base::DateTime::fromMs(1'767'225'600'123),
                        .updateTime = base::DateTime::fromMs(1'767'229'200'456),
                        .wordCount = 22}));
         }},
        {"NoteTaskCreated",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileNoteDetailDialogs::createTaskCreatedHost(&t.window, QStringLiteral("整理会议纪要")));
         }},
        {"HistoryRestore",
         {QStringLiteral("app/view/mobile/note/history/note_history_restore_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(NoteHistoryRestoreDialog::createHost(&t.window, QStringLiteral("2026-03-01 10:00 的版本")));
         }},
        {"SpaceDelete",
         {QStringLiteral("app/view/mobile/space/list/mobile_space_delete_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileSpaceDeleteDialog::createHost(&t.window, QStringLiteral("我的工作空间")));
         }},
        {"KeyImport",
         {QStringLiteral("app/view/mobile/space/create/mobile_key_import_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(MobileKeyImportSheet::createHost(&t.window, new MobileKeyImportSheet));
         }},
        {"KeyScan",
         {QStringLiteral("app/view/mobile/space/create/mobile_key_dialogs.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(MobileKeyDialogs::createScan(&t.window)); }},
        {"KeyHelp",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(MobileKeyDialogs::createHelp(&t.window)); }},
        {"ImportConfirm",
         {QStringLiteral("app/view/mobile/import/source/import_confirm_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) { return t.show(ImportConfirmDialog::createHost(&t.window)); }},
        {"DeviceDetail",
         {QStringLiteral("app/view/mobile/devices/mobile_device_detail_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(
            MobileDeviceDetailSheet::createHost(&t.window, device(), {QStringLiteral("10:00"), false, false}));
         }},
        {"FileMenu",
         {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_file_sheets.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) { return t.show(MobileFileSheets::createMenuHost(&t.window, file())); }},
        {"FileInfo",
         {},
         Place::bottom,
         [](PhoneDoorsTest &t) { return t.show(MobileFileSheets::createInfoHost(&t.window, file())); }},
        {"FilePreview",
         {},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.show(MobileFileSheets::createPreviewHost(&t.window, file().name, QStringLiteral("第一行\n第二行")));
         }},
        {"NameDialog",
         {QStringLiteral("app/view/mobile/devices/mobile_name_dialog.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        MobileNameDialog::Options options;
        options.title = QStringLiteral("修改设备名称");
        options.label = QStringLiteral("设备名称");
        options.hint = QStringLiteral("请输入设备名称");
        options.icon = QStringLiteral("devices");
        options.initialText = QStringLiteral("书房的台式电脑");
        options.confirmText = QStringLiteral("保存");
        return t.show(MobileNameDialog::createHost(&t.window, options));
         }},
        {"TagPicker",
         {QStringLiteral("app/view/mobile/widgets/tag_picker_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        // The sheet gets a plain pointer, so the controller lives in the fixture. A local one
        // would be destroyed on return, with the sheet still open.
        t.tags = std::make_unique<TagPopupController>(TagPopupController::kNoteType, t.spaceId);
        return t.shownHost(showMobileTagPickerSheet(&t.window, t.tags.get(), TagPickerStyle::Note));
         }},
        {"ActionSheet",
         {QStringLiteral("app/view/mobile/widgets/mobile_action_sheet.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        QList<MobileActionSheetItem> items;
        // Four rows under a long title. The last field of an item is true just for 删除, so one row
        // differs in kind from the rest.
        for (const QString &title : {QStringLiteral("打开"), QStringLiteral("重命名"),
                                     QStringLiteral("导出为 Markdown"), QStringLiteral("删除")})
            items.append({QStringLiteral("description"), title, std::nullopt, [] {}, std::nullopt,
                          title == QStringLiteral("删除")});
        return t.show(MobileActionSheet::createHost(&t.window, new MobileActionSheet(kLong, items)));
         }},
        {"SpaceSyncMode",
         {QStringLiteral("app/view/mobile/space/detail/mobile_space_detail_view.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        // Stored in `owner` before the view exists, so TearDown deletes it after the view. The
        // member is a QObject pointer shared by several doors, hence the cast back to the real
        // type on the next line.
        t.owner = new MobileSpaceDetailController(t.spaceId);
        auto *view = new MobileSpaceDetailView(static_cast<MobileSpaceDetailController *>(t.owner.data()), &t.window);
        // The dialog is opened by a method of the page, so the page itself is first laid over the
        // whole window and shown, as it would be on the phone.
        view->setGeometry(t.window.rect());
        view->show();
        return t.shownHost(view->showModifySyncModeDialog());
         }},
        {"FolderCreate",
         {QStringLiteral("app/view/mobile/doc/repo/mobile_doc_repository_page.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(MobileDocRepositoryPage::createGroupHost(&t.window, {}, QStringLiteral("repo-1")));
         }},
        {"DocRepoEdit",
         {},
         Place::middle,
         [](PhoneDoorsTest &t) {
        cloud_client::DuvuZirRepository repo;
        repo.uuid = cloud_client::UuidValue(QStringLiteral("repo-1"));
        repo.title = QStringLiteral("产品文档");
        repo.description = kLong;
        return t.show(UpdateDocDialog::createHost(&t.window, repo, t.spaceId));
         }},
        {"DocVersions",
         {QStringLiteral("app/view/mobile/doc/folder/mobile_doc_group_menus.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        return t.show(DocVersionsDialog::createHost(&t.window, t.spaceId, QStringLiteral("node-1")));
         }},
        {"SyncFileInfo",
         {QStringLiteral("app/view/mobile/sync/mobile_sync_task_item.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        local_store::ZoltFileInfo info;
        info.uuid = QStringLiteral("f-1");
        info.name = file().name;
        info.path = file().path;
        info.size = 123456;
        info.mimeType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        // A long run of characters without a space gives word wrapping no place to break, which
        // makes this the hardest row to fit on a narrow card.
        info.hash = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
        return t.show(SyncFileInfoDialog::createHost(&t.window, info));
         }},
        {"SendNoteToEmployee",
         {QStringLiteral("app/view/mobile/note/mobile_note_card.cpp"),
          QStringLiteral("app/view/mobile/search/mobile_search_page.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        cloud_client::ZoltNote note;
        note.uuid = cloud_client::UuidValue(QStringLiteral("n-1"));
        note.title = QStringLiteral("周会");
        note.textContent = kLong;
        // The result of open() is not used here, so the dialog is found by the search in
        // shownHost().
        SendNoteToEmployeeDialog::open(&t.window, note);
        return t.shownHost([]() -> QCoro::Task<void> { co_return; }());
         }},
        {"SearchFilter",
         {QStringLiteral("app/view/mobile/search/mobile_search_page.cpp")},
         Place::right,
         [](PhoneDoorsTest &t) -> QWidget * {
             // The search controller is created first and kept in `owner`, because the filter
             // controller inside the drawer refers to it. The drawer itself is returned, and the
             // test asks it for its panel to measure.
             t.owner = new MobileSearchController();
             auto *search = static_cast<MobileSearchController *>(t.owner.data());
             return new MobileRightDrawer(&t.window,
                                          new MobileSearchFilterDrawer(new MobileSearchFilterController(search)));
         }},
        {"DocRepoSearchFilter",
         {QStringLiteral("app/view/mobile/doc/search/mobile_doc_repo_search_page.cpp")},
         Place::right,
         [](PhoneDoorsTest &t) -> QWidget * {
             t.owner = new MobileDocRepoSearchController(std::nullopt, std::nullopt, QStringLiteral("repo-1"));
             auto *search = static_cast<MobileDocRepoSearchController *>(t.owner.data());
             return new MobileRightDrawer(&t.window, new MobileDocRepoSearchFilterPanel(search));
         }},
        {"MainDrawer",
         {QStringLiteral("app/view/mobile/main/mobile_main_page.cpp")},
         Place::left,
         [](PhoneDoorsTest &t) -> QWidget * {
             // The two fakes come from the fixture by address, so they must still exist when
             // TearDown deletes this controller; as members they do.
             t.owner = new MobileDrawerController(&t.notes, &t.docs);
             auto *drawer = new MobileEdgeDrawer(
                 &t.window, new MobileDrawer(static_cast<MobileDrawerController *>(t.owner.data()), 0));
             // Opening is gradual: the test waits for progress() to reach 1 before it measures the
             // panel.
             drawer->open();
             return drawer;
         }},
        {"FilesToSend",
         {QStringLiteral("app/view/mobile/ai/chat/mobile_ai_chat_page.cpp"),
          QStringLiteral("app/view/mobile/theme/mobile_theme_page.cpp"),
          QStringLiteral("app/view/mobile/ai/skill/mobile_global_skill_edit_page.cpp"),
          QStringLiteral("app/view/mobile/ai/employee/detail/skill/mobile_employee_skill_edit_page.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        // The platform variable set in SetUp is what this door relies on to get the phone's
        // picker, which is expected along the bottom edge.
        return t.shownHost(FileDialogService::openFiles(&t.window, QStringLiteral("发送文件")));
         }},
        {"SaveFile",
         {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_file_saver.cpp"),
          QStringLiteral("app/view/mobile/note/export/mobile_note_export_controller.cpp"),
          QStringLiteral("app/view/mobile/settings/logs/mobile_logs_controller.cpp")},
         Place::bottom,
         [](PhoneDoorsTest &t) {
        return t.shownHost(
            FileDialogService::saveFile(&t.window, QStringLiteral("保存文件"), QStringLiteral("周会.md")));
         }},
        {"ExportPdf",
         {QStringLiteral("app/view/mobile/note/detail/mobile_note_detail_commands.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        // The path is chosen by then (SaveFile's door); the dialog shows the export's end.
        auto *controller = new ExportPdfController({}, QStringLiteral("周会.pdf"), QStringLiteral("周会"));
        // Stands in for the real export: it reports success at once and writes nothing, so the
        // dialog comes to its end state without a document.
        controller->setExporter([](std::vector<std::shared_ptr<editor::ZoltBlock>>, QString, QString,
                                   QWidget *) -> QCoro::Task<bool> { co_return true; });
        return openNoteDialog(&t.window, new ExportPdfDialog(controller), false);
         }},
        {"UpdateAvailable",
         {QStringLiteral("app/view/mobile/about/mobile_about_controller.cpp"),
          QStringLiteral("app/view/mobile/settings/mobile_settings_controller.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        AppVersion version;
        version.id = 7;
        version.title = QStringLiteral("Tavrio 2.4");
        version.versionCode = QStringLiteral("2.4.0");
        version.content = QStringLiteral("- 手机上的对话框居中显示\n- 修复若干问题");
        version.isLatest = true;
        return t.shownHost(UpdateDialog::show(&t.window, version));
         }},
        {"ProjectPicker",
         {QStringLiteral("app/view/mobile/ai/chat/mobile_ai_chat_page.cpp")},
         Place::middle,
         [](PhoneDoorsTest &t) {
        // Built on fakes for both of its collaborators, and kept in the fixture because the picker
        // is handed only a plain pointer.
        t.projects = std::make_unique<ProjectSelectorController>(std::make_unique<FakeProjectPeers>(),
                                                                 std::make_unique<FakePrompts>(), QStringLiteral("e1"));
        return t.shownHost(openProjectPicker(&t.window, t.projects.get()));
         }},
        {"DetailMenu",
         {QStringLiteral("app/view/mobile/ai/spec_read/spec_read_page.cpp"),
          QStringLiteral("app/view/mobile/ai/spec_detail/spec_expandable_card.cpp"),
          QStringLiteral("app/view/mobile/ai/todo_detail/todo_detail_page.cpp")},
         Place::anchored,
         [](PhoneDoorsTest &t) -> QWidget * {
             auto *more = new QPushButton(QStringLiteral("更多"), &t.window);
             // In a window 390 wide the button runs from x 346 to 382, 8 short of the edge. A menu
             // wider than that must open towards the left to stay inside.
             more->setGeometry(t.window.width() - 44, 120, 36, 36);
             more->show();
             const detail_menu::Look look{44, 150, 16, 14};
             std::vector<ui_kit::DropMenu> entries;
             entries.push_back(
                 detail_menu::entry(QStringLiteral("修改状态"), QStringLiteral("sync"), look, false, [] {}));
             entries.push_back(detail_menu::entry(QStringLiteral("删除"), QStringLiteral("delete"), look, true, [] {}));
             detail_menu::show(more, std::move(entries), look);
             ui_kit::PopupWindowWidget *menu = nullptr;
             // The menu is found as a child of the window once it is visible. If none turns up,
             // `menu` is still null and the test fails on the returned value, so the result of the
             // wait can be dropped.
             waitUntil([&] { return (menu = t.window.findChild<ui_kit::PopupWindowWidget *>()) && menu->isVisible(); });
             return menu;
         }},
        {"TaskItemMenu",
         {QStringLiteral("app/view/mobile/task/item_row/mobile_task_item_menu.cpp")},
         Place::anchored,
         [](PhoneDoorsTest &t) -> QWidget
                                   * {
        // The ⋮ of a row at the window's right edge, where the menu has least room.
        auto *more = new QPushButton(QStringLiteral("更多"), &t.window);
        // The same spot as in DetailMenu, 8 from the right edge. The button is a child of the
        // window and goes with the other children in TearDown.
        more->setGeometry(t.window.width() - 44, 120, 36, 36);
        more->show();
        const QList<MobileTaskItemMenuEntry> entries{
            {QStringLiteral("add"), QStringLiteral("添加子项"), QStringLiteral("add")},
            {QStringLiteral("rename"), QStringLiteral("重命名"), QStringLiteral("drive_file_rename_outline")},
            {QStringLiteral("delete"), QStringLiteral("删除"), QStringLiteral("delete_outline"), true, true}};
        const QColor ink(40, 40, 40), soft(230, 230, 240), red(200, 40, 40), faint(210, 210, 210);
        return showMobileTaskItemMenu(more, entries, {soft, ink, ink, faint, faint, soft, red}, [](const QString &) {});
         }},
        };
    return table;
}

// Takes one door at one window size through all the checks in turn. Geometry comes before the
// keys, because a key press may change the surface; the picture comes last and so shows the state
// after the presses.
TEST_P(PhoneDoorsTest, SitsInsideTheWindowWithTheKeysWhereExpected)
{
    const Door &door = std::get<0>(GetParam());
    const QSize size = std::get<1>(GetParam());
    // A QPointer turns null when the surface deletes itself, so a later check can tell that it
    // closed without touching freed memory.
    QPointer<QWidget> shown = door.open(*this);
    ASSERT_TRUE(shown) << "the door did not open";
    // Being visible is not enough: the focus checks and key presses below need the surface's
    // window to be the active one.
    ASSERT_TRUE(waitUntil([&] { return shown->isVisible() && shown->isActiveWindow(); }, 5000))
        << "it never took the keyboard";
    // Laid out as a person first sees it: the layouts asked for on showing have run.
    for (int turn = 0; turn < 3; ++turn) {
        // One layout pass can post requests for another, as when a wrapped label changes its
        // height and its parent must follow, hence the three turns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    // What is measured is the visible card, not the widget around it: a host's dialog, a popup's
    // child, a drawer's panel, or the surface itself where none of these applies.
    auto *host = qobject_cast<DesktopDialogHost *>(shown);
    auto *popup = qobject_cast<ui_kit::PopupWindowWidget *>(shown);
    QWidget *card = host ? host->dialog() : popup ? popup->child() : shown.data();
    if (auto *right = qobject_cast<MobileRightDrawer *>(shown))
        card = right->panel();
    if (auto *left = qobject_cast<MobileEdgeDrawer *>(shown)) {
        card = left->panel();
        // Until the slide has ended the panel is partly outside the window, and the edge checks
        // would fail for a drawer that is merely still moving.
        ASSERT_TRUE(waitUntil([&] { return left->progress() >= 1; }, 5000)) << "the drawer never opened fully";
    }
    const QRect screen = onScreen(&window);
    const QRect box = onScreen(card);
    // Position and size relative to the window, as in "card 20,300 350×244 in 390×844", added to
    // the geometry failures.
    const std::string where = "card " + std::to_string(box.x() - screen.x()) + ","
                              + std::to_string(box.y() - screen.y()) + " " + std::to_string(box.width()) + "×"
                              + std::to_string(box.height()) + " in " + std::to_string(screen.width()) + "×"
                              + std::to_string(screen.height());
    // The whole card must lie in the window, whatever its place; the checks after this one only
    // say where in it.
    EXPECT_TRUE(screen.contains(box)) << where;
    const int left = box.left() - screen.left();
    // QRect::right() is left + width - 1 for both rectangles, so the difference is the true gap. A
    // card at 20 with width 350 in a window of 390 gives 389 - 369 = 20, equal to the gap on the
    // left.
    const int right = screen.right() - box.right();
    // Up to 2 of difference is allowed, since an odd remainder cannot be halved: a card of 351 in
    // 390 leaves 39, which splits into 19 and 20.
    if (door.place == Place::middle || door.place == Place::bottom)
        EXPECT_LE(std::abs(left - right), 2) << "off centre: " << where;
    if (door.place == Place::left)
        EXPECT_LE(left, 1) << "a drawer stands on the left edge: " << where;
    if (door.place == Place::right)
        EXPECT_LE(right, 1) << "a drawer stands on the right edge: " << where;
    // Measured as the horizontal gaps are. A centred card needs them equal within 2, a sheet needs
    // the lower one at most 1, and a drawer needs both at most 1.
    const int top = box.top() - screen.top();
    const int bottom = screen.bottom() - box.bottom();
    if (door.place == Place::middle)
        EXPECT_LE(std::abs(top - bottom), 2) << "off centre: " << where;
    if (door.place == Place::bottom)
        EXPECT_LE(bottom, 1) << "a sheet stands on the bottom edge: " << where;
    if (door.place == Place::left || door.place == Place::right)
        EXPECT_TRUE(top <= 1 && bottom <= 1) << "a drawer runs from top to bottom: " << where;
    if (host)
        EXPECT_EQ(onScreen(host), screen) << "the barrier covers the window";

    // The search covers the whole surface and not just the card, so a visible button that lies
    // outside the card is caught too.
    for (QAbstractButton *button : shown->findChildren<QAbstractButton *>()) {
        const QRect seen = seenPart(button, shown);
        // Hidden buttons and those scrolled out of view are passed over, as nobody can see them. A
        // button scrolled half out is judged by the half that shows.
        if (!button->isVisibleTo(shown) || seen.isEmpty())
            continue;
        EXPECT_TRUE(box.contains(seen) && screen.contains(seen))
            << describe(button).toStdString() << " is off the screen";
    }

    // Every text reads whole: a line as wide as its label, wrapped lines as tall.
    for (QLabel *label : card->findChildren<QLabel *>()) {
        // Only labels in full view are judged. One partly scrolled out looks cut for a good
        // reason.
        if (!label->isVisibleTo(shown) || label->text().isEmpty() || seenPart(label, shown) != onScreen(label))
            continue;
        // A wrapping label is compared by the height its text needs at the present width, a single
        // line by its width. One unit of slack absorbs rounding: a line that needs 201 in a label
        // of 200 passes, one that needs 202 fails.
        const bool cut = label->wordWrap() ? label->heightForWidth(label->width()) > label->height() + 1
                                           : label->sizeHint().width() > label->width() + 1;
        EXPECT_FALSE(cut) << "'" << label->text().toStdString() << "' is cut: " << label->width() << "×"
                          << label->height() << " for " << label->sizeHint().width() << "×"
                          << label->heightForWidth(label->width());
    }

    // The keyboard: the caret in the first text field still to fill (all
    // filled, the first), else the dialog itself, so a Space or an Enter
    // closes nothing and copies nothing.
    QList<QWidget *> fields;
    // Reading order decides which field counts as the first, so the expected focus follows what a
    // person sees and not the order in which the widgets were created.
    for (QWidget *w : ui_kit::readingOrder(card))
        if (ui_kit::isTextEntry(w))
            fields << w;
    // Moves the empty fields to the front and, being stable, keeps the reading order within both
    // groups. With a filled name, an empty note and an empty tag the list becomes note, tag, name,
    // and the caret is expected in the note. If all are filled, the order does not change.
    std::stable_partition(fields.begin(), fields.end(), [](QWidget *w) {
        auto *line = qobject_cast<QLineEdit *>(w);
        auto *text = qobject_cast<QTextEdit *>(w);
        auto *plain = qobject_cast<QPlainTextEdit *>(w);
        // A cast to the wrong type gives null and drops out, so a text entry of some other class
        // counts as filled.
        return (line && line->text().isEmpty()) || (text && text->document()->isEmpty())
               || (plain && plain->document()->isEmpty());
    });
    QWidget *focus = QApplication::focusWidget();
    if (door.place == Place::anchored) {
        // A menu leaves the keys where they were until an arrow moves into it.
        EXPECT_FALSE(card->isAncestorOf(focus)) << "the keys are on " << describe(focus).toStdString();
    } else if (!fields.isEmpty()) {
        EXPECT_EQ(focus, fields.front()) << "the keys are on " << describe(focus).toStdString() << ", not in "
                                         << describe(fields.front()).toStdString();
    } else {
        // With no field to fill, a focused button would be pressed by the first Space or Enter, so
        // the focus must be elsewhere.
        EXPECT_FALSE(qobject_cast<QAbstractButton *>(focus)) << "the keys are on " << describe(focus).toStdString();
        // The rule is also tried out in practice: both keys are pressed, and the surface must
        // still be there after each.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            // Read anew for each key, because the first press may have moved the focus. With no
            // focus at all the key goes to the surface.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : shown.data();
            QTest::keyClick(target, key);
            QCoreApplication::processEvents();
            // Fatal, and with `shown` tested first, because the checks below use the pointer and a
            // closed dialog may already be deleted.
            ASSERT_TRUE(shown && shown->isVisible()) << QKeySequence(key).toString().toStdString() << " closed it";
        }
    }

    // Each control that Tab can reach needs a name. Left out are disabled and hidden widgets,
    // those that pass the focus on to a proxy, and scrolling areas that only carry other controls.
    for (QWidget *w : shown->findChildren<QWidget *>())
        if (w->isVisibleTo(shown) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
            && !w->focusProxy() && !carriesControls(w))
            EXPECT_FALSE(nameOf(w).isEmpty()) << describe(w).toStdString() << " takes the keyboard unnamed";
    // The files a file dialog lists are data, whatever their names look like.
    QStringList listed;
    if (auto *files = qobject_cast<QFileDialog *>(shown))
        listed = files->directory().entryList();
    if (auto *picker = shown->findChild<PhoneFilePicker *>()) {
        // The listing may arrive after the picker is shown. Without the wait the list of names
        // would be empty, and the file names would be judged as if they were the dialog's own
        // labels.
        ASSERT_TRUE(waitUntil([&] { return !picker->shownNames().isEmpty(); })) << "the picker lists nothing";
        listed = picker->shownNames() << picker->folder();
    }
    // The faults are joined into one string and compared with an empty one, so a failure prints
    // all of them at once.
    EXPECT_EQ(accessibilityFaults(shown, listed).join(QStringLiteral("; ")), QString());

    QPixmap shot = window.grab();
    // Grabbing a widget paints it and its children, not other windows. A surface with its own
    // window is therefore painted on top, at its offset from the test window's corner.
    if (shown->isWindow()) {
        QPainter painter(&shot);
        painter.drawPixmap(onScreen(shown).topLeft() - screen.topLeft(), shown->grab());
    }
    // The name holds the door and the window's width, as in phone_door_TagPicker_390, so the two
    // sizes do not overwrite each other's picture.
    EXPECT_TRUE(shot.save(ui_kit::test::galleryPath(
        QStringLiteral("phone_door_%1_%2").arg(QString::fromLatin1(door.name)).arg(size.width()))));
}

INSTANTIATE_TEST_SUITE_P(Doors, PhoneDoorsTest,
                         ::testing::Combine(::testing::ValuesIn(doors()),
                                            ::testing::Values(QSize(390, 844), QSize(480, 960))),
                         [](const auto &info) {
    // Gives names such as TagPicker_390. GoogleTest requires them to be unique, and only the width
    // is used, so two window sizes in the list must not share a width.
    return std::string(std::get<0>(info.param).name) + "_" + std::to_string(std::get<1>(info.param).width());
});

// The files under app/view/mobile that open a dialog, sheet, drawer, menu or
// file dialog themselves, or a desktop dialog, with what they open.
std::map<QString, QStringList> doorsInTheSources()
{
    // The root is fixed at build time by a macro. If the folder is not there the scan simply finds
    // nothing, which the count in the test below catches.
    const QDir root(QStringLiteral(TAVRIO_SOURCE_ROOT));
    std::map<QString, QString> texts;
    QSet<QString> phoneClasses;
    // Captures the name after class, struct or namespace. Namespaces count because some of the
    // phone's dialogs are opened through functions in one.
    const QRegularExpression declared(QStringLiteral(R"(\b(?:class|struct|namespace)\s+(\w+))"));
    // The loop has no step of its own: it.next() in the body moves it on.
    for (QDirIterator it(root.filePath(QStringLiteral("app/view/mobile")),
                         {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // Headers yield only names, and source files only text to be searched. The searching waits
        // for a second loop because a class met in one file may be declared in a header that the
        // iterator reaches later.
        if (file.fileName().endsWith(QStringLiteral(".h")))
            for (auto m = declared.globalMatch(text); m.hasNext();)
                phoneClasses.insert(m.next().captured(1));
        else
            texts[root.relativeFilePath(file.fileName())] = text;
    }
    // Three kinds of opening: creating a host or drawer with new, calling one of the named
    // helpers, and calling any static function of the two file services. The word boundaries keep
    // longer names that merely contain these from matching.
    const QRegularExpression own(QStringLiteral(
        R"(new (DesktopDialogHost|BottomSheetHost|MobileDimmedSheetHost|MobileRightDrawer|MobileEdgeDrawer)\b)"
        R"(|\b(BottomSheetHost::fitting|ChatPopupSheet::openOver|ChatPopupDialog::openOver|MobileSheetPanel::fittingHost)\()"
        R"(|\b(showDropMenu|detail_menu::show|openProjectPicker)\(|\b(FileDialogService|FilePickerService)::\w+\()"));
    // A dialog of the desktop's (or the kit's but for the two the table opens as kits) shown over a phone page.
    const QRegularExpression desktop(QStringLiteral(R"(\b([A-Z]\w*Dialog)::(?:createHost|show|open|ask)\()"));
    // Calls to these two are not counted for the page that makes them, since the table opens them
    // on their own in DeleteConfirm, TextInput and DesktopConfirm.
    const QSet<QString> kits{QStringLiteral("MobileDialog"), QStringLiteral("DesktopConfirmDialog")};
    std::map<QString, QStringList> found;
    for (const auto &[path, text] : texts) {
        // The entry is created by the first match, so a file that opens nothing stays out of the
        // map, and count() can serve as the question whether it opens something.
        for (auto m = own.globalMatch(text); m.hasNext();)
            found[path] << m.next().captured(0);
        for (auto m = desktop.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            // A class declared in a phone header is skipped here because the first pattern looks
            // at the source that builds its host. So a page calling MobileNameDialog::createHost(
            // is not listed for it, while one calling UpdateDialog::show( is, as that class comes
            // from outside app/view/mobile.
            if (!phoneClasses.contains(match.captured(1)) && !kits.contains(match.captured(1)))
                found[path] << match.captured(0);
        }
    }
    return found;
}

// Files whose doors the table does not open, and why.
const std::map<QString, QString> &notInTheTable()
{
    // Only the keys are used by the test; the text is there for whoever reads or extends the list.
    // A path must be spelled relative to the source root, as in the doors.
    static const std::map<QString, QString> why{
        {QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp"),
         QStringLiteral("its own door is the spinner over a preview being read, a box with no control that the host "
                        "centres as every dialog; its file dialog is FilesToSend's")},
    };
    return why;
}

// A door added to the phone's sources and not opened above fails here.
TEST(PhoneDoorsInTheSources, EachIsOpenedByTheTable)
{
    const auto found = doorsInTheSources();
    // Guards against an empty scan: with a wrong root the first loop below would have nothing to
    // check and would pass. Fatal, since the comparisons mean nothing then.
    ASSERT_GE(found.size(), 30u) << "the sources were not read from " << TAVRIO_SOURCE_ROOT;
    // A set, because several doors can name one file, as FilesToSend and ProjectPicker do with the
    // chat page.
    std::set<QString> named;
    for (const Door &door : doors())
        for (const QString &source : door.sources)
            named.insert(source);
    // From the sources to the table: a file that opens something must be named by a door or
    // excused in notInTheTable(). The failure lists the matched calls, which shows what the new
    // row has to open.
    for (const auto &[path, opened] : found)
        EXPECT_TRUE(named.count(path) || notInTheTable().count(path))
            << path.toStdString() << " opens " << opened.join(QStringLiteral(", ")).toStdString()
            << " and no door of the table opens it";
    // From the table to the sources: a path that was renamed, mistyped or no longer opens anything
    // fails, so the table cannot go on naming files that have no door.
    for (const QString &path : named)
        EXPECT_TRUE(found.count(path)) << path.toStdString() << " is named by a door but opens none";
}

} // namespace
} // namespace tavrio::test
