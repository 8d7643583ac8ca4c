/*
 * Opens the dialogs and sheets of the phone chat page while the composer holds the keys, and has
 * runPhoneDoors check them against three tables. The fixture stores one employee, opens its chat
 * and keeps a pointer to the composer, which the tests pass on through textAreaKeys. The tables
 * are separate because two of them need a state of their own: a file already picked, or an agent
 * waiting for an answer.
 */
#include "app/tests/widgets/keyboard/phone_ai_doors_fixture.h"
#include "app/widgets/file/phone_file_picker.h"

#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace tavrio::test::doors {

namespace {

const QString kFilePicker = QStringLiteral(
    "app/widgets/file/phone_file_picker.cpp PhoneFilePicker::pick › showDesktopDialog");
// Ends in a space so that a function name can be appended. The tables are built on first call,
// after this string is set when a running test asks for them.
const QString kPopups = QStringLiteral("app/view/mobile/ai/chat/popup/chat_popups.cpp ");

// A hidden picker does not count, so null means closed as well as never opened. The pending files
// test relies on both readings.
PhoneFilePicker *shownPicker()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *p = qobject_cast<PhoneFilePicker *>(w); p && p->isVisible())
            return p;
    return nullptr;
}

} // namespace

const DoorTable &phoneChatDoors()
{
    // Names given to tapThrough are in tap order: 清空会话 is reached through 更多操作. The send_file door
    // lists two call sites because one tap passes through the page's openFiles call and the
    // picker's own dialog.
    static const DoorTable doors{
        {"more",
         {kPopups + QStringLiteral("showMoreActionsSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("更多操作")),
         barrierCloses()},
        {"clear_session",
         {kPopups + QStringLiteral("showClearSessionDialog › showDesktopDialog")},
         tapThrough({QStringLiteral("更多操作"), QStringLiteral("清空会话")}),
         sheetCloses()},
        {"switch_device",
         {kPopups + QStringLiteral("showDeviceSwitchDialog › showDesktopDialog")},
         tapThrough({QStringLiteral("更多操作"), QStringLiteral("切换设备")}),
         sheetCloses()},
        {"tools",
         {kPopups + QStringLiteral("showChatToolsSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("上下文与工具")),
         barrierCloses()},
        {"model",
         {kPopups + QStringLiteral("showModelSelectorSheet › showDesktopDialog")},
         tapThrough({QStringLiteral("上下文与工具"), QStringLiteral("模型")}),
         barrierCloses()},
        {"send_file",
         {QStringLiteral("app/view/mobile/ai/chat/mobile_ai_chat_page.cpp MobileAiChatPage::handlePickFile › "
                         "FileDialogService::openFiles"),
          kFilePicker},
         tapNamed(QStringLiteral("发送文件")),
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneChatPendingDoors()
{
    // The button is the same as for send_file above, but it leads to this sheet only once a file
    // is waiting, so the entry cannot join that table.
    static const DoorTable doors{
        {"pending_files",
         {kPopups + QStringLiteral("showPendingFilesSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("发送文件")),
         barrierCloses()},
    };
    return doors;
}

const DoorTable &phoneStdioQuestionDoors()
{
    static const DoorTable doors{
        {"stdio_question",
         {QStringLiteral("app/view/mobile/ai/employee/detail/mcp/stdio_mcp_confirm.cpp StdioMcpConfirm::install › "
                         "showDesktopDialog")},
         [](AppDoorsTest &) -> QWidget * {
             // The agent about to start a command server another device defined for the employee.
             const auto server = agent::McpServerConfig::stdio(
                 QStringLiteral("files"), QStringLiteral("npx"),
                 QStringList{QStringLiteral("-y"), QStringLiteral("files")});
             const QString here = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
             // Device, employee id and server here match those given to ensureMayStart below. The
             // hold has to be in place first, or there would be nothing to ask about.
             agent::StdioMcpApproval::holdDefinedElsewhere(here, QStringLiteral("e-1"), {server}, {});
             // The coroutine outlives this opener while the question is open. Device and config
             // are therefore by-value parameters, which live in the coroutine frame, whereas
             // captures would die with the temporary lambda. The QCoro task starts at once and
             // keeps running after the returned Task is dropped.
             [](QString device, agent::McpServerConfig config) -> QCoro::Task<void> {
                 try {
                     co_await agent::StdioMcpApproval::ensureMayStart(device, QStringLiteral("e-1"), config);
                 } catch (const std::exception &) {
                     // Refused or closed: it does not start.
                 }
             }(here, server);
             // No widget was tapped to open this door, so there is none to return.
             return nullptr;
         },
         sheetCloses()},
    };
    return doors;
}

namespace {

class PhoneChatDoorsTest : public PhoneAiDoorsTest
{
public:
    void SetUp() override
    {
        PhoneAiDoorsTest::SetUp();
        if (HasFatalFailure())
            return;
        // The employee is stored before the route that names e-1 is opened.
        storeEmployee(a, QStringLiteral("e-1"), QStringLiteral("代码助手"), QStringLiteral("全栈开发工程师"));
        openPhone(QStringLiteral("/mobile/ai/chat/e-1"));
        if (HasFatalFailure())
            return;
        // The lambda also assigns input, so after the wait it points to the visible composer.
        ASSERT_TRUE(
            waitUntil([&] { return (input = driver.root->findChild<QPlainTextEdit *>()) && input->isVisible(); }));
    }
    // Becomes null by itself if the page and its composer are destroyed.
    QPointer<QPlainTextEdit> input;
};

// The chat with the keys in its composer: 更多操作 and its questions, 上下文与
// 工具 and its model sheet, 发送文件's picker give them back at the caret.
TEST_P(PhoneChatDoorsTest, TheChatsDoorsGiveTheKeysBackToTheComposer)
{
    runPhoneDoors(phoneChatDoors(), textAreaKeys(input), QStringLiteral("chat"));
}

// With a file picked to send, 发送文件 lists what waits to go.
TEST_P(PhoneChatDoorsTest, ThePendingFilesSheetGivesTheKeysBackToTheComposer)
{
    // Written and closed before the picker opens, so the file is on disk when the folder is
    // listed.
    QFile file(_home->file(QStringLiteral("weekly.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("week");
    file.close();
    tapNamed(QStringLiteral("发送文件"))(driver);
    PhoneFilePicker *picker = nullptr;
    // Waits for the name as well as the picker, since the row lookup below needs it: a missing
    // name would give index -1 and no item.
    ASSERT_TRUE(waitUntil(
        [&] { return (picker = shownPicker()) && picker->shownNames().contains(QStringLiteral("weekly.txt")); }));
    QListWidget *list = picker->list();
    // Uses the position in shownNames as the list row, so both must keep the same order.
    // visualItemRect is in viewport coordinates, which is why the viewport gets the click.
    click(list->viewport(),
          list->visualItemRect(list->item(int(picker->shownNames().indexOf(QStringLiteral("weekly.txt"))))).center());
    ASSERT_TRUE(waitUntil([&] { return picker->confirmButton()->isEnabled(); }));
    click(picker->confirmButton());
    // The picker has to be gone before the table taps 发送文件 on the page again.
    ASSERT_TRUE(waitUntil([] { return shownPicker() == nullptr; }));
    runPhoneDoors(phoneChatPendingDoors(), textAreaKeys(input), QStringLiteral("chat_pending"));
}

// The agent's question before it runs a command server another device added,
// over the chat: closed any way, the typing goes on at the caret.
TEST_P(PhoneChatDoorsTest, TheAgentsCommandQuestionGivesTheKeysBackToTheComposer)
{
    runPhoneDoors(phoneStdioQuestionDoors(), textAreaKeys(input), QStringLiteral("chat_stdio"));
}

INSTANTIATE_TEST_SUITE_P(Widths, PhoneChatDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
