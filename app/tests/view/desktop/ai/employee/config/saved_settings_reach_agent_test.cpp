/*
 * Saves a system prompt and then a permission rule through the employee's own pages, and checks
 * that its running agent uses each with the next message. A loopback model server answers from a
 * queue of scripted replies and keeps the requests, so the checks read what the agent really sent,
 * not just what was stored. Requests are counted over the whole test and read by index, so the
 * order of the sends matters. Each reply must be queued before the message that uses it.
 */
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/config/employee_config_view.h"
#include "app/view/desktop/ai/employee/employee_tab/inline_edit/inline_edit_field.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_controller.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/employee_permission_view.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_mode_chip.h"
#include "app/view/desktop/ai/employee/employee_tab/permission/permission_rule_dialog.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"

#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/json_util.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <deque>

namespace tavrio::test {
namespace {

using agent::test::FakeLlmServer;
using base::test::wait;

// The delta is raw JSON, not text. Without a finish the chunk carries "finish_reason":null and the
// reply goes on; with "stop" it carries the quoted word.
QByteArray chunk(const QByteArray &delta, const char *finish = nullptr)
{
    return R"({"choices":[{"index":0,"delta":)" + delta + R"(,"finish_reason":)"
           + (finish ? "\"" + QByteArray(finish) + "\"" : QByteArray("null")) + "}]}";
}
// A whole answer in one piece: the content, an empty delta with the finish reason, and the end
// marker. The content goes in unescaped, so it must be free of quotes and backslashes.
FakeLlmServer::Reply text(const QByteArray &content)
{
    return {200, FakeLlmServer::sse({chunk(R"({"content":")" + content + "\"}"), chunk("{}", "stop"), "[DONE]"})};
}
FakeLlmServer::Reply listCall(const QString &folder)
{
    // The arguments travel as a string that itself holds JSON, so they are dumped here and escaped
    // again when the whole call is dumped.
    const QByteArray arguments = QByteArray::fromStdString(base::Json{{"path", folder.toStdString()}}.dump());
    const QByteArray call = QByteArray::fromStdString(
        base::Json{{"tool_calls",
                    {{{"index", 0},
                      {"id", "call_list"},
                      {"type", "function"},
                      {"function", {{"name", "file_list"}, {"arguments", arguments.toStdString()}}}}}}}
            .dump());
    // Finishing with tool_calls makes the agent run the tool and ask the model again, so a
    // listCall needs another reply queued behind it.
    return {200, FakeLlmServer::sse({chunk(call), chunk("{}", "tool_calls"), "[DONE]"})};
}

// Searches all widgets of the application, whatever their parent. It returns the first visible
// host, so the answer is clear only while one dialog is open, and null when there is none.
DesktopDialogHost *openHost()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// Employee emp-1 running on this device, its model the loopback server; its
// 配置 and 权限 tabs in a window, as the person edits them while chatting.
class SavedSettingsReachAgentTest : public ConfigTwoDevicesTest
{
protected:
    void SetUp() override
    {
        ConfigTwoDevicesTest::SetUp();
        agent::AiEmployeeEntity record = employee(a);
        record.provider = QStringLiteral("openai");
        record.model = QStringLiteral("m1");
        record.apiKey = QStringLiteral("sk-test");
        record.apiBaseUrl = server.baseUrl();
        // The record starts with no prompt and no rules, so whatever the later checks find was put
        // there by the saves in the test.
        record.modelConfig.reset();
        record.systemPrompt.reset();
        record.permissionConfig.reset();
        storeEmployee(a, record);
        proxy = wait(adapter->getOrCreateAgentProxy(QStringLiteral("emp-1"), a, std::nullopt));
        ASSERT_TRUE(proxy);
        // Connected before the first message, so the count covers every turn of the test.
        watchPermissionRequests(agent::DeviceClient::getInstance(a).context().agentManager().agentEvents());
        window.resize(1000, 1100);
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its dialog open; it is dismissed
        // before the pages below it go.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<DesktopDialogHost *>(w))
                host->dismiss();
        configView.reset();
        permissionView.reset();
        ConfigTwoDevicesTest::TearDown();
    }
    void watchPermissionRequests(agent::AgentEventSource &events)
    {
        // The window is the connection's context object, so the lambda is cut off once the window
        // is destroyed.
        QObject::connect(&events, &agent::AgentEventSource::onAgentEvent, &window, [this](const agent::AgentEvent &e) {
            if (e.type == agent::AgentEventType::toolPermissionRequest)
                ++permissionRequests;
        });
    }
    // May be null, so send() looks it up afresh on each poll and checks it.
    agent::AgentImpl *agentHere() const
    {
        return agent::DeviceClient::getInstance(a).context().agentManager().getLocalAgent(QStringLiteral("emp-1"));
    }
    // Sends as the chat does and waits until the turn has made `requests` model requests and ended.
    bool send(const QString &content, int requests)
    {
        agent::MessageInput input;
        input.content = content;
        wait(proxy->sendMessage(input));
        return waitUntil(
            [&] {
            agent::AgentImpl *agent = agentHere();
            // Idle alone would also hold before the turn starts, so the request count and the
            // emptied queue show that it ran. The count is a running total: after one earlier
            // request, a plain answer needs 2.
            return server.requests.size() >= requests && replies.empty() && agent
                   && agent->getStateSnapshot().status == agent::AgentStatus::idle;
            },
            20000);
    }
    base::Json body(int request) const { return base::parseJson(server.requests.value(request).body); }
    // Gives the first system message; nullopt means the request had none, which differs from an
    // empty one.
    static std::optional<QString> systemText(const base::Json &body)
    {
        for (const auto &m : body["messages"])
            if (m.value("role", std::string()) == "system")
                return QString::fromStdString(m.value("content", std::string()));
        return std::nullopt;
    }
    std::optional<agent::AiEmployeeEntity> stored() { return storedEmployee(a); }

    // Declared before the server, whose handler reads it, so it is built earlier and destroyed
    // later.
    std::deque<FakeLlmServer::Reply> replies;
    FakeLlmServer server{[this](const FakeLlmServer::Request &) {
        // A request nobody scripted gets an error at once instead of leaving the agent waiting.
        if (replies.empty())
            return FakeLlmServer::Reply{500, {R"({"error":{"message":"none"}})"}};
        FakeLlmServer::Reply next = replies.front();
        replies.pop_front();
        return next;
    }};
    agent::CachedAgentProxy *proxy = nullptr;
    int permissionRequests = 0;
    // Parent of the pages that the unique_ptrs below also own. Members are destroyed in reverse
    // order, so the pages go first and the window has no child left to delete a second time.
    QWidget window;
    std::unique_ptr<EmployeeConfigController> configController;
    std::unique_ptr<EmployeeConfigView> configView;
    std::unique_ptr<EmployeePermissionView> permissionView;
};

TEST_F(SavedSettingsReachAgentTest, ASavedPromptAndASavedRuleApplyToTheVeryNextMessage)
{
    const QString prompt = QStringLiteral("你是一名细心的写作助手。");
    replies.push_back(text("你好"));
    ASSERT_TRUE(send(QStringLiteral("你好"), 1));
    // The baseline: without it, finding the prompt in the second request would not prove that the
    // save put it there.
    EXPECT_FALSE(systemText(body(0)).value_or(QString()).contains(prompt));

    // 配置 → 系统提示词 → text → save.
    configController = std::make_unique<EmployeeConfigController>(QStringLiteral("emp-1"));
    configView = std::make_unique<EmployeeConfigView>(configController.get(), &window);
    configView->resize(window.width(), 760);
    window.show();
    // The editor can take the keyboard focus awaited below only in an active window.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return configView->showsEmployee(); }));
    InlineEditField *field = nullptr;
    for (InlineEditField *f : configView->findChildren<InlineEditField *>())
        if (f->accessibleName() == QStringLiteral("系统提示词"))
            field = f;
    ASSERT_TRUE(field);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 10));
    ASSERT_TRUE(waitUntil([&] { return field->editor() && field->editor()->hasFocus(); }));
    // The field may edit in a multi-line or a single-line widget; both are handled.
    if (auto *area = qobject_cast<QPlainTextEdit *>(field->editor()))
        area->insertPlainText(prompt);
    else if (auto *line = qobject_cast<QLineEdit *>(field->editor()))
        line->insert(prompt);
    // Replaces the last message, so the wait below cannot be met by a 已保存 from an earlier save.
    Toast::show(nullptr, QString());
    QTest::mouseClick(field->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == QStringLiteral("已保存"); }));
    ASSERT_EQ(stored()->systemPrompt, prompt);

    // The very next message carries it; no restart.
    replies.push_back(text("好的"));
    ASSERT_TRUE(send(QStringLiteral("写一段开场白"), 2));
    // Looks for the prompt inside the system message rather than comparing the two, since the
    // agent may put other text around it.
    EXPECT_TRUE(systemText(body(1)).value_or(QString()).contains(prompt)) << body(1).dump();

    // 权限 → 文件读取 → 白名单 + 添加 → 全部允许 → 添加.
    configView.reset();
    // The record is read from the store again, so this page starts from one that already holds the
    // new prompt.
    auto *permissions = new EmployeePermissionController(*stored());
    permissions->setEmployee(*stored());
    permissionView = std::make_unique<EmployeePermissionView>(permissions, &window);
    permissionView->resize(window.width(), 1000);
    permissionView->show();
    QWidget *item = permissionView->findChild<QWidget *>(QStringLiteral("permissionItem_file_read"));
    ASSERT_TRUE(item);
    QWidget *row = nullptr;
    for (QWidget *w : item->findChildren<QWidget *>())
        if (w->accessibleName() == QStringLiteral("文件读取"))
            row = w;
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, row->height() / 2));
    QWidget *section = nullptr;
    // The section is looked up on every poll because it may not exist until the click has opened
    // the row.
    ASSERT_TRUE(waitUntil([&] {
        section = permissionView->findChild<QWidget *>(QStringLiteral("whitelistSection_file_read"));
        return section && section->isVisible();
    }));
    auto *add = section->findChild<QAbstractButton *>(QStringLiteral("permissionAddRule"));
    ASSERT_TRUE(add);
    add->click();
    // Looked up without waiting: the dialog has to be open by the time click() returns.
    DesktopDialogHost *host = openHost();
    ASSERT_TRUE(host);
    PermissionRuleDialogContent *content = PermissionRuleDialog::content(host);
    ASSERT_TRUE(content);
    content->chip(PermissionRuleMode::all)->click();
    EXPECT_TRUE(ui_kit::test::saveGallery(host->dialog(), QStringLiteral("employee_rule_allow_all_file_read")));
    PermissionRuleDialog::primaryButton(host)->click();
    // Waits on the store, not the page. The employee began without a permission config, so a
    // file_read entry can only be the rule just added.
    ASSERT_TRUE(waitUntil([&] {
        const auto record = stored();
        return record && record->permissionConfig && record->permissionConfig->contains(QStringLiteral("file_read"));
    }));
    agent::test::settle(50);
    EXPECT_TRUE(ui_kit::test::saveGallery(permissionView.get(), QStringLiteral("employee_permission_rule_saved")));

    // The next tool call reading outside the working folder runs without asking.
    const QString folder = _home->file(QStringLiteral("outside"));
    // The folder must exist, or the listing would fail for a reason that has nothing to do with
    // permissions.
    QDir().mkpath(folder);
    replies.push_back(listCall(folder));
    replies.push_back(text("列好了"));
    // The total is 4: two plain answers before, then the request answered with the tool call and
    // the one that carries its result.
    ASSERT_TRUE(send(QStringLiteral("看看那个文件夹"), 4));
    EXPECT_EQ(permissionRequests, 0);
    bool answered = false;
    // Index 2 is the request that was answered with the call; index 3 is the follow-up holding the
    // tool's result.
    const base::Json withResult = body(3);
    for (const auto &m : withResult["messages"])
        if (m.value("role", std::string()) == "tool" && m.value("tool_call_id", std::string()) == "call_list")
            answered = !QString::fromStdString(m.value("content", std::string())).contains(QStringLiteral("权限"));
    EXPECT_TRUE(answered) << withResult.dump();
}

} // namespace
} // namespace tavrio::test
