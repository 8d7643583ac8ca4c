/*
 * Drives the employee page through its own widgets and then reads the outcome back from the device
 * stores and the log. The fixture puts the web router's view into a plain window, so a test
 * navigates with goTo and casts the router's current page. Work behind a click finishes later, so
 * a click that creates, loads or deletes is followed by waitUntil on something observable: a
 * toast, a row, the frame or a closed dialog. Dialogs sit in top-level hosts outside that window
 * and are found by scanning the application's widgets. Router and route history are process-wide,
 * so the fixture resets them for every test.
 */
#include "app/route/app_router.h"
#include "app/service/ai/ai_config_service.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"
#include "app/tests/view/desktop/ai/employee/employee_pictures.h"
#include "app/tests/widgets/dialog/delete_dialog_hosts.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/ai/employee/chat/chat_input_section.h"
#include "app/view/desktop/ai/employee/chat/chat_view_controller.h"
#include "app/view/desktop/ai/employee/chat/desktop_employee_chat_stack.h"
#include "app/view/desktop/ai/employee/chat_tools/new_session_dialog.h"
#include "app/view/desktop/ai/employee/chat_tools/session_employee_row.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_controller.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_dialog.h"
#include "app/view/desktop/ai/employee/employee_list/employee_card.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_controller.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_content_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_view.h"
#include "app/view/desktop/ai/employee/employee_tab/employee_info_with_tabs.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_view.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_view.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_empty_state.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_controller.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/employee/session_list/session_list_view.h"
#include "app/widgets/ai/chat_input/chat_input_editor.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/desktop/desktop_sidebar_collapsible_section_header.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/json_util.h"
#include "base/testing/wait.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu_entry_view.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using agent::test::settle;
using agent::test::waitUntil;
using base::test::wait;

// Uses one text as both uuid and name, so two configs in a test need different names. The base URL
// stays on the loopback host, so a request made with such a config would not leave the machine.
// Passing nullopt as the key gives a config without one.
AIConfigInfo configNamed(const char *name, const char *model, std::optional<QString> key, bool selected)
{
    AIConfigInfo c;
    c.uuid = QString::fromUtf8(name);
    c.name = QString::fromUtf8(name);
    c.type = AIProviderType::openai;
    c.model = QString::fromUtf8(model);
    c.apiKey = std::move(key);
    c.baseUrl = QStringLiteral("http://127.0.0.1:1/v1");
    c.isSelected = selected;
    return c;
}

// Adds a visible window around the router's view to the base fixture, with helpers for finding the
// create dialog and saving pictures in both themes.
class DesktopAiEmployeePageTest : public EmployeeLanTest
{
protected:
    // The base fixture comes first, then the shared router and history are reset, so a page left
    // by an earlier test cannot be the current one here. The router's view is put into the window
    // before the window is shown.
    void SetUp() override
    {
        EmployeeLanTest::SetUp();
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        // The same space id is passed to AIConfigService::instance in the tests. With a different
        // id here, the configs they save would belong to another space than the one the page works
        // in.
        Routes::webRouter().setSpaceProvider([] { return std::optional<QString>(QStringLiteral("sp")); });
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the view to the layout makes it a child of window, which TearDown has to undo.
        layout->addWidget(Routes::webRouter().view());
        // A fixed size gives the layout checks and the saved pictures the same geometry on every
        // run.
        window.resize(1040, 680);
        window.show();
    }
    // Runs in the reverse order of the set-up: dialogs go first, then the router, and the base
    // fixture last.
    void TearDown() override
    {
        test::deleteDialogHosts();
        // The window is a fixture member and outlives TearDown, and a QWidget deletes its children
        // when it is destroyed. Taking the view out first means the window's destructor no longer
        // deletes it behind the router's back.
        Routes::webRouter().view()->setParent(nullptr);
        Routes::resetForTesting();
        EmployeeLanTest::TearDown();
    }

    // Returns the create dialog in a visible host, or null when there is none. Because hidden
    // hosts are skipped, a null result also serves as the sign that the dialog has closed, even if
    // its widget has not been deleted yet. The result belongs to one opening of the dialog and
    // must be fetched again after the next.
    static CreateEmployeeDialog *openDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                if (auto *d = host->findChild<CreateEmployeeDialog *>())
                    return d;
        return nullptr;
    }

    // Photographs a second dialog built on the page's list controller, so the one the test has
    // open keeps its fields and focus. Each copy is built after the theme is set. A timeout in
    // here ends only this helper; the failure is recorded and the calling test goes on.
    void dialogPictures(DesktopAiEmployeePage &page)
    {
        for (const bool dark : {false, true}) {
            useTheme(dark);
            CreateEmployeeDialog copy(new CreateEmployeeController(page.listController()));
            ASSERT_TRUE(waitUntil([&] { return copy.showsForm(); }, 10000));
            copy.nameField()->insert(QStringLiteral("周报助手"));
            copy.adjustSize();
            saveEmployeePicture(copy, QStringLiteral("create-dialog-%1").arg(dark ? u"dark" : u"light"));
        }
        useTheme(false);
    }

    // Repaints the live page in each theme and saves the whole window around it. The name gets a
    // suffix, so "page-empty" gives "page-empty-light" and then "page-empty-dark". The light theme
    // is put back at the end for the steps that follow.
    void pagePictures(DesktopAiEmployeePage &page, const QString &name)
    {
        for (const bool dark : {false, true}) {
            useTheme(dark);
            page.update();
            saveEmployeePicture(window, name + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
        }
        useTheme(false);
    }

    // GoogleTest builds a new fixture object for each test, so every test gets its own window.
    QWidget window;
};

// Follows one employee from the empty page to its deletion. The steps build on each other: the
// row, its id and the open frame from one step are used by the next, so a step cannot be moved or
// dropped on its own.
TEST_F(DesktopAiEmployeePageTest, AUserCreatesAnEmployeeFindsItInTheListAndTheFrameAndDeletesItFromTheMenu)
{
    AIConfigService &configs = AIConfigService::instance(QStringLiteral("sp"));
    // Both configs are stored before the page opens, since they become entries of the dialog's
    // model selector. Only the first is selected and has a key.
    wait(configs.saveConfig(configNamed("GPT 工作", "gpt-x", QStringLiteral("sk-page-key"), true)));
    wait(configs.saveConfig(configNamed("本地", "llama", std::nullopt, false)));

    Routes::webRouter().goTo(QStringLiteral("/ai/employee"));
    auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    ASSERT_NE(page, nullptr);
    EmployeeListPanel *panel = page->listPanel();
    // Gives the list time to load. Without the pause the check for no rows could pass merely
    // because nothing had arrived yet.
    settle(200);
    EXPECT_TRUE(panel->rows().isEmpty());
    EXPECT_TRUE(page->chatEmptyState()->isVisible());
    pagePictures(*page, QStringLiteral("page-empty"));

    EXPECT_EQ(panel->createButton()->accessibleName(), QStringLiteral("创建员工"));
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    CreateEmployeeDialog *dialog = nullptr;
    // The condition also assigns the pointer on each poll. The dialog can be up before its form
    // is, so finding it is not enough: its fields are used right after this.
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog()) && dialog->showsForm(); }, 10000));
    QComboBox *devices = dialog->deviceSelector();
    // One entry for automatic choice plus one for each online device, so index 0 does not stand
    // for a device.
    ASSERT_EQ(devices->count(), 1 + page->listController()->onlineDevices.size());
    EXPECT_EQ(devices->itemText(0), CreateEmployeeDialog::kAutoDevice);
    // a and b run on this machine under its one name: their entries still differ.
    ASSERT_GT(devices->findData(a), 0);
    // findData gives -1 for an unknown value and 0 would be the automatic entry, so only a result
    // above 0 proves that the device has an entry of its own.
    ASSERT_GT(devices->findData(b), 0);
    EXPECT_NE(devices->itemText(devices->findData(a)), devices->itemText(devices->findData(b)));
    devices->showPopup();
    ASSERT_TRUE(waitUntil([&] { return devices->view()->isVisible(); }, 3000));
    // A combo box opens its list in a separate top-level window, so the picture is taken of the
    // view's window and not of the dialog.
    saveEmployeePicture(*devices->view()->window(), QStringLiteral("create-dialog-devices"));
    devices->hidePopup();
    QComboBox *models = dialog->modelSelector();
    // The default entry plus the two saved configs makes 3. The selected config sits at index 1
    // and is the one chosen beforehand, ahead of the default at index 0.
    ASSERT_EQ(models->count(), 3);
    EXPECT_EQ(models->itemText(0), CreateEmployeeDialog::kDefaultModel);
    EXPECT_EQ(models->itemText(1), QStringLiteral("GPT 工作 (gpt-x)"));
    EXPECT_EQ(models->currentIndex(), 1);
    EXPECT_TRUE(waitUntil([&] { return dialog->nameField()->hasFocus(); }, 2000));
    dialogPictures(*page);

    // 取消 closes without creating; the dialog opens again fresh.
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    // Closing is waited for before the button is pressed again; otherwise openDialog could still
    // return the cancelled dialog.
    ASSERT_TRUE(waitUntil([&] { return openDialog() == nullptr; }, 3000));
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog()) && dialog->showsForm(); }, 10000));
    // The earlier selector belonged to the cancelled dialog, so it is fetched again from the new
    // one.
    devices = dialog->deviceSelector();

    // A blank name keeps the dialog open.
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), CreateEmployeeController::kEnterName);
    // Comparing pointers shows that the same dialog stayed up, not that another one was opened in
    // its place.
    ASSERT_EQ(openDialog(), dialog);

    // Chinese text goes in as an input method would put it.
    dialog->nameField()->insert(QStringLiteral("  周报助手 "));
    dialog->descriptionField()->insertPlainText(QStringLiteral("整理每周进展"));
    const int onB = devices->findData(b);
    ASSERT_GT(onB, 0);
    devices->setCurrentIndex(onB);
    // QComboBox emits activated only when a person picks an entry, not for setCurrentIndex. The
    // signal is sent by hand so that whatever listens for a person's choice runs as well.
    Q_EMIT devices->activated(onB);
    EXPECT_TRUE(dialog->deviceHint()->isVisible());
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    // The toast marks the end of the creation, which involves another device, hence the long
    // limit. On a timeout the last toast is printed, which may show why the creation did not
    // finish.
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == EmployeeListController::kCreated; }, 20000))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(openDialog(), nullptr);
    // The list is waited for separately, because the toast alone does not prove that the new row
    // is already there.
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 1; }, 5000));
    EmployeeCard *row = panel->rows().first();
    // The name was typed as two blanks, the text and one more blank; the row shows it without
    // them.
    EXPECT_EQ(row->nameText()->text(), QStringLiteral("周报助手"));
    EXPECT_EQ(row->descriptionText()->text(), QStringLiteral("整理每周进展"));
    // The id is kept as a copy because rows can be rebuilt, after which the row pointer must not
    // be used. Later steps take panel->rows().first() again for the same reason.
    const QString id = row->employee().uuid;

    // Read back from the stores of both devices.
    const auto here = stored(a, id);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->name, QStringLiteral("周报助手"));
    // The record read from one device names the other as the place where the employee runs, which
    // is the entry picked in the dialog.
    EXPECT_EQ(here->deviceId, b);
    // The model selector was left alone in the second dialog, so provider, model and key come from
    // the preselected config. A default choice that had drifted to index 0 or 2 would show up
    // here.
    EXPECT_EQ(here->provider, QStringLiteral("openai"));
    EXPECT_EQ(here->model, QStringLiteral("gpt-x"));
    EXPECT_EQ(here->apiKey, QStringLiteral("sk-page-key"));
    // The dialog was not asked about tools or MCP; 1 and 0 are what a new employee starts with.
    EXPECT_EQ(here->enableTools, 1);
    EXPECT_EQ(here->enableMcp, 0);
    ASSERT_TRUE(stored(b, id));

    // Opening it shows the frame on its first tab; a second selection starts there again.
    QTest::mouseClick(row, Qt::LeftButton);
    // infoView can be null before an employee is opened, and showsFrame turns true later still, so
    // both are part of the condition before the frame is used.
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    EmployeeInfoContentView *content = page->infoView()->frame()->child();
    EXPECT_EQ(content->nameText()->text(), QStringLiteral("周报助手"));
    // Leaves the first tab on purpose. Otherwise the later check for index 0 would pass even if
    // the tab were simply remembered.
    page->infoView()->controller()->switchInfoTab(3);
    // 发消息 switches to the chat first, then opens the employee's own session.
    QTest::mouseClick(content->sendButton(), Qt::LeftButton);
    // Read right after the click without waiting: the tab has to change within the click itself,
    // while the chat stack may arrive later.
    EXPECT_EQ(page->controller()->currentTab, 0);
    ASSERT_TRUE(waitUntil([&] { return page->chatStack() != nullptr; }, 10000));
    EXPECT_EQ(page->chatStack()->controller()->employeeId, id);
    QTest::mouseClick(panel->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    // The tab index is held by the controller and by the content view, so both are checked for
    // having gone back to the first tab.
    EXPECT_EQ(page->infoView()->controller()->infoTabIndex(), 0);
    EXPECT_EQ(page->infoView()->frame()->child()->currentTab(), 0);
    pagePictures(*page, QStringLiteral("page-with-employee"));

    // Folding the section hides the rows and keeps the header.
    auto *header = panel->findChild<DesktopSidebarCollapsibleSectionHeader *>();
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    EXPECT_TRUE(panel->collapsed());
    // Folded rows stay in rows() and are only invisible, so an empty list cannot be used as a sign
    // of folding.
    EXPECT_FALSE(panel->rows().first()->isVisible());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(40, header->height() / 2));
    EXPECT_FALSE(panel->collapsed());
    // Rows built again meanwhile (the other device's presence) show a turn later.
    EXPECT_TRUE(waitUntil([&] { return panel->rows().first()->isVisible(); }, 5000));

    // The row's menu deletes at once.
    row = panel->rows().first();
    row->showContextMenu(QPoint(20, 20));
    ui_kit::DropMenuEntryView *entry = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        // The menu is looked for among the window's own children, not among top-level widgets as
        // the dialogs are. Entries are told apart by accessible name, and hidden ones are passed
        // over so that a closed menu is not clicked.
        for (auto *e : window.findChildren<ui_kit::DropMenuEntryView *>())
            if (e->isVisible() && e->accessibleName() == EmployeeCard::kDelete)
                entry = e;
        return entry != nullptr;
        },
        3000));
    QTest::mouseClick(entry, Qt::LeftButton);
    // The row disappears only once the deletion has come through, so the store is read after this
    // wait.
    ASSERT_TRUE(waitUntil([&] { return panel->rows().isEmpty(); }, 10000));
    EXPECT_FALSE(stored(a, id));
}

// A person creates an employee and goes straight to 新建会话: the picker lists
// the new employee, and picking it opens its chat ready for typing.
TEST_F(DesktopAiEmployeePageTest, TheCreateDialogShowsItsWholeFormWithTheDeviceHint)
{
    AIConfigService &configs = AIConfigService::instance(QStringLiteral("sp"));
    // The saved config gives the model selector a real entry, so the form is measured with its
    // usual content.
    wait(configs.saveConfig(configNamed("GPT 工作", "gpt-x", QStringLiteral("sk-page-key"), true)));
    Routes::webRouter().goTo(QStringLiteral("/ai/employee"));
    auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    ASSERT_NE(page, nullptr);
    settle(200);
    QTest::mouseClick(page->listPanel()->createButton(), Qt::LeftButton);
    CreateEmployeeDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog()) && dialog->showsForm(); }, 10000));
    QComboBox *devices = dialog->deviceSelector();
    const int onB = devices->findData(b);
    ASSERT_GT(onB, 0);
    devices->setCurrentIndex(onB);
    Q_EMIT devices->activated(onB);
    // Choosing a device brings up the hint, which makes the form taller. The pause lets the layout
    // take the new height before anything is measured.
    settle(100);
    ASSERT_TRUE(dialog->deviceHint()->isVisible());
    // The dialog may grow beyond kHeight to make room for the hint but must not be smaller.
    EXPECT_GE(dialog->height(), CreateEmployeeDialog::kHeight);

    // Every field lies whole inside the form's visible area, with nothing left to scroll to.
    auto *scroll = dialog->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // A scroll bar whose maximum is 0 has no range, which means the content fits the viewport as
    // it is.
    EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
    QWidget *viewport = scroll->viewport();
    for (QWidget *field : std::initializer_list<QWidget *>{dialog->nameField(), dialog->descriptionField(), devices,
                                                           dialog->deviceHint(), dialog->modelSelector()}) {
        // The field's top left corner is translated into viewport coordinates, so nested parents
        // do not matter. In a viewport 400 high, a field at y 380 with height 30 would end at 410
        // and fail the check.
        const QRect shown(field->mapTo(viewport, QPoint()), field->size());
        EXPECT_TRUE(viewport->rect().contains(shown)) << field->accessibleName().toStdString();
    }
    for (const bool dark : {false, true}) {
        useTheme(dark);
        dialog->window()->update();
        settle(50);
        // Here the picture is of the real dialog window with the hint showing, unlike
        // dialogPictures, which uses a fresh copy.
        saveEmployeePicture(*dialog->window(), QStringLiteral("create-dialog-open-%1").arg(dark ? u"dark" : u"light"));
    }
    useTheme(false);
}

// No AI config is saved in this test, so creating an employee and opening its chat must work
// without one.
TEST_F(DesktopAiEmployeePageTest, ANewEmployeeIsListedByTheNewSessionDialogAndOpensAFocusedChat)
{
    Routes::webRouter().goTo(QStringLiteral("/ai/employee"));
    auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    ASSERT_NE(page, nullptr);
    EmployeeListPanel *panel = page->listPanel();
    settle(200);
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    CreateEmployeeDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog()) && dialog->showsForm(); }, 10000));
    QTest::keyClicks(dialog->nameField(), QStringLiteral("news"));
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == EmployeeListController::kCreated; }, 20000))
        << Toast::lastMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 1; }, 5000));
    // The id is what ties the three views together: the row in the panel, the row in the picker
    // and the employee of the chat.
    const QString id = panel->rows().first()->employee().uuid;

    QTest::mouseClick(page->sessions()->createButton(), Qt::LeftButton);
    NewSessionDialog *picker = nullptr;
    SessionEmployeeRow *row = nullptr;
    // Picker and row are both set from inside the condition. If the wait fails, the message tells
    // a dialog that did not appear from one that appeared without the employee.
    ASSERT_TRUE(waitUntil(
        [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
                picker = host->findChild<NewSessionDialog *>();
        if (!picker)
            return false;
        // The list is laid out at once on each poll, before its rows are searched, so the search
        // does not depend on a paint having happened.
        picker->list()->layoutNow();
        for (auto *r : picker->list()->findChildren<SessionEmployeeRow *>())
            if (r->isVisible() && r->employee().uuid == id)
                row = r;
        return row != nullptr;
        },
        5000))
        << (picker ? picker->emptyMessage().toStdString() : std::string("no dialog"));
    // An empty message means the picker shows its list and not a notice that there is nobody to
    // choose.
    EXPECT_TRUE(picker->emptyMessage().isEmpty());
    // The window behind the dialog stays up.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());
    saveEmployeePicture(*picker, QStringLiteral("new-session-with-new-employee"));

    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
    ASSERT_TRUE(
        waitUntil([&] { return page->chatStack() && page->chatStack()->controller()->employeeId == id; }, 10000));
    // The editor's surface is asked for on every poll below, since it may not exist yet when the
    // chat stack does.
    ChatInputEditor *editor = page->chatStack()->inputSection()->editor();
    // The window's focus widget, whether or not the offscreen window system
    // gave the window back its activation when the dialog closed.
    ASSERT_TRUE(waitUntil([&] { return editor->surface() && window.focusWidget() == editor->surface(); }, 5000))
        << (window.focusWidget() ? window.focusWidget()->metaObject()->className() : "no focus widget");
    EXPECT_TRUE(window.isVisible());
}

// An employee made through the page's dialog leaves its name, the person's
// words, out of every log line the page and the device write.
TEST_F(DesktopAiEmployeePageTest, ANewEmployeesNameStaysOutOfTheLog)
{
    const QString name = QStringLiteral("王小明的体检助手");
    Routes::webRouter().goTo(QStringLiteral("/ai/employee"));
    auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    ASSERT_NE(page, nullptr);
    EmployeeListPanel *panel = page->listPanel();
    settle(200);
    QTest::mouseClick(panel->createButton(), Qt::LeftButton);
    CreateEmployeeDialog *dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openDialog()) && dialog->showsForm(); }, 10000));
    // The text is inserted whole, because key clicks are meant for characters that a keyboard key
    // can produce.
    dialog->nameField()->insert(name);
    QTest::mouseClick(dialog->createButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == EmployeeListController::kCreated; }, 20000))
        << Toast::lastMessage().toStdString();
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 1; }, 5000));
    EXPECT_EQ(panel->rows().first()->employee().name, name);
    // Guards the loop below: with no log lines captured, that loop would pass without having
    // checked anything. The line about the creation proves that the capture was working when the
    // name was in use.
    ASSERT_FALSE(console.filter(QStringLiteral("createEmployee")).isEmpty()) << "the creation is logged";
    // Only the last part of the name is searched for, so a line holding the full name is caught,
    // and so is one that dropped its beginning.
    for (const QString &line : console)
        EXPECT_FALSE(line.contains(QStringLiteral("体检助手"))) << line.toStdString();
}

// The frame's tabs are the real ones: a prompt edited inline, a permission rule
// and an MCP server added, each read back from the stores after a fresh load.
TEST_F(DesktopAiEmployeePageTest, TheFramesTabsEditThePromptAddARuleAndAnMcpServerThatAFreshLoadReadsBack)
{
    const QString id = QStringLiteral("emp-tabs");
    // The employee is written straight to the store, so this test does not depend on the create
    // dialog.
    storeEmployee(a, id, QStringLiteral("写作助手"));
    Routes::webRouter().goTo(QStringLiteral("/ai/employee"));
    auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
    ASSERT_NE(page, nullptr);
    EmployeeListPanel *panel = page->listPanel();
    ASSERT_TRUE(waitUntil([&] { return panel->rows().size() == 1; }, 10000));
    QTest::mouseClick(panel->rows().first(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page->infoView() && page->infoView()->showsFrame(); }, 10000));
    EmployeeInfoContentView *content = page->infoView()->frame()->child();

    // 配置: click the prompt, type, press the check mark.
    auto *config = qobject_cast<EmployeeConfigView *>(content->tabBody(0));
    // Tab bodies are fetched by index: 0 for the configuration, 2 for MCP and 3 for permissions.
    // If the tabs change places, the casts give null and the test stops here instead of working on
    // the wrong tab.
    ASSERT_NE(config, nullptr);
    ASSERT_TRUE(waitUntil([&] { return config->promptField()->isVisible(); }, 5000));
    InlineEditField *prompt = config->promptField();
    QTest::mouseClick(prompt, Qt::LeftButton, {}, QPoint(20, 12));
    // The field shows plain text until it is clicked; its editor is taken only once it is in
    // editing mode.
    ASSERT_TRUE(waitUntil([&] { return prompt->isEditing(); }, 2000));
    auto *area = qobject_cast<QPlainTextEdit *>(prompt->editor());
    ASSERT_NE(area, nullptr);
    area->clear();
    // Blanks around the prompt are typed on purpose; the stored text is expected without them.
    area->insertPlainText(QStringLiteral("  你负责整理周报。 "));
    QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
    // Stored, broadcast, then handed to the frame, whose header and tabs take it.
    ASSERT_TRUE(waitUntil(
        [&] {
        const auto &shown = page->infoView()->controller()->employee();
        return shown && shown->systemPrompt == QStringLiteral("你负责整理周报。");
        },
        10000));
    // The store is read after the controller has the new prompt, since storing comes before the
    // hand-over.
    EXPECT_EQ(stored(a, id)->systemPrompt, QStringLiteral("你负责整理周报。"));

    // 权限 and MCP: the tabs' controllers are the frame's.
    content->setCurrentTab(3);
    auto *permissions = qobject_cast<EmployeePermissionView *>(content->tabBody(3));
    ASSERT_NE(permissions, nullptr);
    EmployeePermissionController *rules = page->infoView()->controller()->permissionController();
    // Being the same object, a rule added through this controller is a change made in the tab on
    // screen.
    ASSERT_EQ(rules, permissions->controller());
    // The controller needs its employee before a rule can be added to that employee's record.
    ASSERT_TRUE(waitUntil([&] { return rules->employee.has_value(); }, 5000));
    // The result is an optional message: empty means the rule was accepted, and a text says why it
    // was refused.
    const auto refused = wait(
        rules->addWhitelistRule(EmployeePermissionRule(QStringLiteral("shell"), QStringLiteral("command"),
                                                       QStringLiteral("ls"), PermissionRuleMode::exact, std::nullopt)));
    EXPECT_FALSE(refused) << refused.value_or(QString()).toStdString();
    const auto withRule = stored(a, id);
    ASSERT_TRUE(withRule && withRule->permissionConfig);
    EXPECT_EQ(withRule->systemPrompt, QStringLiteral("你负责整理周报。")) << "the rule's store kept the prompt";
    const base::Json ruleText = base::Json::parse(withRule->permissionConfig->toStdString());
    // A missing whitelist is read as an empty array and fails this check, so the next line can
    // index element 0.
    ASSERT_EQ(ruleText.value("whitelist", base::Json::array()).size(), 1u);
    EXPECT_EQ(ruleText["whitelist"][0].value("pattern", ""), "ls");

    content->setCurrentTab(2);
    auto *mcpView = qobject_cast<EmployeeMcpView *>(content->tabBody(2));
    ASSERT_NE(mcpView, nullptr);
    EmployeeMcpController *mcp = page->infoView()->controller()->mcpController();
    ASSERT_EQ(mcp, mcpView->controller());
    EmployeeMcpForm form;
    form.name = QStringLiteral("文件");
    // The entry has to be listed and stored even though no server can be expected to start from
    // this path.
    form.command = QStringLiteral("/no/such/mcp-server");
    wait(mcp->addMcpServer(form));
    ASSERT_TRUE(waitUntil([&] { return mcp->entries.size() == 1; }, 10000));
    EXPECT_EQ(stored(a, id)->systemPrompt, QStringLiteral("你负责整理周报。")) << "the server's store kept the prompt";

    // A fresh frame over the stored record sees all three.
    EmployeeInfoController fresh(id);
    // This controller is built from the id alone and shares nothing with the one on the page, so
    // what it holds after refresh has come from storage.
    wait(fresh.refresh());
    ASSERT_TRUE(fresh.employee());
    EXPECT_EQ(fresh.employee()->systemPrompt, QStringLiteral("你负责整理周报。"));
    // The controllers for rules and servers are pointers and are checked before use, as the server
    // list is before its first entry is taken.
    ASSERT_NE(fresh.permissionController(), nullptr);
    EXPECT_EQ(fresh.permissionController()->whitelist.size(), 1);
    ASSERT_NE(fresh.mcpController(), nullptr);
    ASSERT_EQ(fresh.mcpController()->entries.size(), 1);
    EXPECT_EQ(fresh.mcpController()->entries.first().name, QStringLiteral("文件"));
}

} // namespace
} // namespace tavrio::test
