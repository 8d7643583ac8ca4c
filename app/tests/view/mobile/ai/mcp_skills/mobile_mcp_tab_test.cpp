#include "app/tests/view/mobile/ai/mcp_skills/mcp_skills_fixture.h"

#include "app/route/app_router.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_employee_mcp_view.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_server_edit_page.h"
#include "app/view/mobile/ai/employee/detail/mcp/mobile_mcp_texts.h"
#include "app/view/mobile/ai/employee/detail/mcp/stdio_mcp_confirm.h"
#include "app/view/mobile/ai/employee/detail/mobile_employee_detail_page.h"
#include "app/view/mobile/ai/employee/mobile_employee_confirm.h"
#include "app/view/mobile/widgets/mobile_filled_button.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/testing/wait.h"

#include "agent/src/agent/impl/agent_impl.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/rpc_protocol.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include <gtest/gtest.h>

namespace tavrio::test {

namespace text = mobile_mcp_texts;

namespace {

struct ServerInput
{
    QString name;
    QString transport = QStringLiteral("stdio");
    QString command;
    QString args;
    QString env;
    QString url;
    QString headers;
    QString description;
};

class MobileMcpTabTest : public McpSkillsTest
{
protected:
    MobileMcpServerEditPage *editPage() const { return pageAs<MobileMcpServerEditPage>(); }

    static void replace(QWidget *field, const QString &value)
    {
        if (auto *line = qobject_cast<QLineEdit *>(field))
            line->clear();
        else if (auto *area = qobject_cast<QPlainTextEdit *>(field))
            area->clear();
        if (!value.isEmpty())
            typeInto(field, value);
    }
    // Fills the open edit page as a user does and taps its button; the page
    // closes and the detail page shows the tab again.
    void fill(const ServerInput &in)
    {
        ASSERT_TRUE(editPage());
        replace(editPage()->nameField(), in.name);
        replace(editPage()->descriptionField(), in.description);
        tap(editPage()->transportButton(in.transport));
        if (in.transport == u"stdio") {
            replace(editPage()->commandField(), in.command);
            replace(editPage()->argsField(), in.args);
            replace(editPage()->envField(), in.env);
        } else {
            replace(editPage()->urlField(), in.url);
            replace(editPage()->headersField(), in.headers);
        }
    }
    void submit()
    {
        tap(editPage()->saveButton());
        ASSERT_TRUE(waitFor([&] { return detail() && detail()->isShowingContent() && mcpView(); }, 15000));
    }
    void addByHand(const ServerInput &in)
    {
        ASSERT_TRUE(mcpView());
        tap(mcpView()->addButton());
        ASSERT_TRUE(editPage());
        EXPECT_EQ(editPage()->pageTitle(), text::kAddMcp);
        fill(in);
        submit();
    }
    bool showsRows(int count)
    {
        return waitFor([&] { return mcpView() && mcpView()->tiles().size() == count; }, 15000);
    }
    // The server configuration stored under `name`, with its keys in stored order.
    std::string storedConfig(const QString &name)
    {
        const auto mcp = records(QStringLiteral("mcp"));
        const auto found = std::find_if(mcp.begin(), mcp.end(),
                                        [&](const agent::AiEmployeeSkillEntity &e) { return e.name == name; });
        if (found == mcp.end())
            return "not stored";
        if (std::count_if(mcp.begin(), mcp.end(), [&](const agent::AiEmployeeSkillEntity &e) { return e.name == name; })
            != 1)
            return "stored twice";
        const auto parsed = base::tryParseJson(found->config.value_or(QString()));
        return parsed && parsed->is_array() && parsed->size() == 1 ? parsed->front().dump() : "not one array";
    }
};

// What the page's multi-line fields turn into, stored exactly.
TEST_F(MobileMcpTabTest, TypedFieldsAreStoredAsTheServersConfiguration)
{
    placeEmployee(a);
    struct Case
    {
        ServerInput in;
        std::string stored;
    };
    const Case cases[] = {
        {{"fs", "stdio", "npx", "-y   pkg\n  /tmp", "A=1\nA=2\n=3\nKEY = value\nnoequals", {}, {}, " 文件 "},
         R"({"name":"fs","description":"文件","transportType":"stdio","command":"npx","args":["-y","pkg","/tmp"],)"
         R"("env":{"A":"2","KEY ":" value"},"enabled":true,"autoStart":true})"},
        {{"bare", "stdio", "uvx", {}, {}, {}, {}, {}},
         R"({"name":"bare","transportType":"stdio","command":"uvx","enabled":true,"autoStart":true})"},
        {{"remote",
          "http",
          "npx",
          "-y",
          "A=1",
          " http://127.0.0.1:3000/mcp ",
          "Accept:text/plain\nX-Key :  k:1 \n:skip\nbad",
          {}},
         R"({"name":"remote","transportType":"http","url":"http://127.0.0.1:3000/mcp",)"
         R"("headers":{"Accept":"text/plain","X-Key":"k:1"},"enabled":true,"autoStart":true})"},
        {{"events", "sse", {}, {}, {}, "http://127.0.0.1:3000/sse", {}, {}},
         R"({"name":"events","transportType":"sse","url":"http://127.0.0.1:3000/sse","enabled":true,"autoStart":true})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in.name.toStdString());
        openTab(MobileEmployeeInfoController::mcpTab);
        ASSERT_TRUE(mcpView());
        addByHand(c.in);
        EXPECT_EQ(storedConfig(c.in.name), c.stored);
        EXPECT_EQ(toasts().last(), QStringLiteral("MCP 服务已添加"));
    }
}

// The checks of the page stop before anything is stored.
TEST_F(MobileMcpTabTest, MissingFieldsAreNamedAndNothingIsStored)
{
    placeEmployee(a);
    openTab(MobileEmployeeInfoController::mcpTab);
    struct Case
    {
        ServerInput in;
        QString toast;
    };
    for (const Case &c :
         {Case{{"", "stdio", "npx"}, text::kNameRequired}, Case{{"x", "stdio", "  "}, text::kCommandRequired},
          Case{{"x", "sse", "npx"}, text::kUrlRequired}}) {
        tap(mcpView()->addButton());
        fill(c.in);
        tap(editPage()->saveButton());
        EXPECT_EQ(toasts().last(), c.toast);
        EXPECT_TRUE(editPage());
        Routes::webRouter().pop();
        settle();
    }
    EXPECT_TRUE(records(QStringLiteral("mcp")).isEmpty());
}

class MobileMcpModeTest : public MobileMcpTabTest, public ::testing::WithParamInterface<bool>
{
};

// Add, edit, switch and delete as a user, with the agent here or on the other
// device; the switch is read back from the agent after the page is rebuilt.
TEST_P(MobileMcpModeTest, AddEditToggleAndDeleteSurviveAReload)
{
    placeEmployee(GetParam() ? b : a);
    openTab(MobileEmployeeInfoController::mcpTab);
    EXPECT_EQ(mcpView()->shownState(), 1);
    addByHand({"files", "http", {}, {}, {}, "http://127.0.0.1:1/mcp", "Authorization: Bearer t", "读写文件"});
    addByHand({"events", "sse", {}, {}, {}, "http://127.0.0.1:1/sse", {}, {}});
    ASSERT_TRUE(showsRows(2));
    EXPECT_EQ(records(QStringLiteral("mcp")).size(), 2);

    // Edit: the page opens filled, the saved change is stored, the switch stays.
    tap(mcpView()->tiles()[0]->editButton());
    ASSERT_TRUE(editPage());
    EXPECT_EQ(editPage()->pageTitle(), text::kEditTitle);
    EXPECT_EQ(editPage()->urlField()->text(), QStringLiteral("http://127.0.0.1:1/mcp"));
    EXPECT_EQ(editPage()->headersField()->toPlainText(), QStringLiteral("Authorization: Bearer t"));
    EXPECT_EQ(editPage()->saveButton()->text(), text::kSave);
    replace(editPage()->urlField(), QStringLiteral("http://127.0.0.1:2/mcp"));
    submit();
    ASSERT_TRUE(showsRows(2));
    EXPECT_EQ(mcpView()->tiles()[0]->address(), QStringLiteral("http://127.0.0.1:2/mcp"));
    EXPECT_EQ(toasts().last(), QStringLiteral("MCP 服务已更新"));

    // Switch the first off; a new page reads it back off from the agent.
    tap(mcpView()->tiles()[0]->enabledSwitch());
    ASSERT_TRUE(waitFor([&] {
        const auto mcp = records(QStringLiteral("mcp"));
        return mcp.size() == 2
               && std::count_if(mcp.begin(), mcp.end(), [](const auto &e) { return e.enabled == 0; }) == 1;
    }));
    openTab(MobileEmployeeInfoController::mcpTab);
    ASSERT_TRUE(showsRows(2));
    int off = 0;
    for (auto *tile : mcpView()->tiles())
        off += tile->enabledSwitch()->isChecked() ? 0 : 1;
    EXPECT_EQ(off, 1);

    // Delete both: the agent keeps none.
    while (!mcpView()->tiles().isEmpty()) {
        const int before = int(mcpView()->tiles().size());
        tap(mcpView()->tiles()[0]->deleteButton());
        ASSERT_TRUE(showsRows(before - 1));
    }
    EXPECT_TRUE(records(QStringLiteral("mcp")).isEmpty());
    EXPECT_TRUE(waitFor([&] { return mcpView()->shownState() == 1; }));
}

INSTANTIATE_TEST_SUITE_P(AgentHereOrThere, MobileMcpModeTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "remote" : "local"; });

// server-everything, added on the page, is started by the employee's agent
// and answers through the agent's tool.
TEST_F(MobileMcpTabTest, ServerEverythingRunsAfterTheSave)
{
    const QStringList command = everythingCommand();
    if (command.isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything or node is absent (run npm ci)";
    placeEmployee(a);
    openTab(MobileEmployeeInfoController::mcpTab);
    addByHand({"everything", "stdio", command[0], command.mid(1).join(u' '), "SECRET_TOKEN=s3cret", {}, {}, {}});
    ASSERT_TRUE(showsRows(1));
    // The list shows the command line, never the variable's value.
    EXPECT_FALSE(mcpView()->tiles()[0]->address().contains(QStringLiteral("s3cret")));
    agent::AgentImpl *agent = runningAgent();
    ASSERT_TRUE(agent);
    // Defined on the agent's own device: never held there, while the copy the
    // other device receives at once waits for that device's user.
    const auto stored = agent::McpServerConfig::parseList(records(QStringLiteral("mcp")).value(0).config);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(waitFor([&] { return agent::StdioMcpApproval::isHeld(b, kId, stored[0]); }));
    EXPECT_FALSE(agent::StdioMcpApproval::isHeld(a, kId, stored[0]));
    const auto tool = agent->toolRegistry().getTool(QStringLiteral("mcp_everything_call_tool"));
    ASSERT_TRUE(tool);
    const auto echoed = base::test::wait(
        tool->execute(base::Json{{"toolName", "echo"}, {"arguments", {{"message", "你好"}}}}),
        std::chrono::seconds(30));
    EXPECT_EQ(echoed.content, QStringLiteral("Echo: 你好")) << echoed.content.toStdString();
}

// The same server over streamable HTTP, on a loopback port of its own.
TEST_F(MobileMcpTabTest, ServerEverythingOverHttpRunsAfterTheSave)
{
    const QStringList command = everythingCommand();
    if (command.isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything or node is absent (run npm ci)";
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PORT"), QString::number(port));
    server.setProcessEnvironment(env);
    server.start(command[0], {command[1], QStringLiteral("streamableHttp")});
    const auto stop = qScopeGuard([&] {
        server.kill();
        server.waitForFinished(5000);
    });
    ASSERT_TRUE(waitFor(
        [&] {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        return socket.waitForConnected(100);
        },
        20000));
    placeEmployee(a);
    openTab(MobileEmployeeInfoController::mcpTab);
    addByHand({"everything", "http", {}, {}, {}, QStringLiteral("http://127.0.0.1:%1/mcp").arg(port), {}, {}});
    ASSERT_TRUE(showsRows(1));
    agent::AgentImpl *agent = runningAgent();
    ASSERT_TRUE(agent);
    const auto tool = agent->toolRegistry().getTool(QStringLiteral("mcp_everything_call_tool"));
    ASSERT_TRUE(tool);
    const auto echoed = base::test::wait(
        tool->execute(base::Json{{"toolName", "echo"}, {"arguments", {{"message", "经由 HTTP"}}}}),
        std::chrono::seconds(30));
    EXPECT_EQ(echoed.content, QStringLiteral("Echo: 经由 HTTP")) << echoed.content.toStdString();
}

// A stdio server sent from this device to an agent on the other device is a
// command that device runs: it waits for that device's user, once.
TEST_F(MobileMcpTabTest, AStdioServerFromAnotherDeviceWaitsForTheLocalConfirmation)
{
    const QStringList command = everythingCommand();
    if (command.isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything or node is absent (run npm ci)";
    placeEmployee(b);
    QList<agent::StdioMcpApproval::Request> asked;
    bool allow = false;
    agent::StdioMcpApproval::setConfirmer([&](agent::StdioMcpApproval::Request request) -> QCoro::Task<bool> {
        asked << request;
        co_return allow;
    });
    openTab(MobileEmployeeInfoController::mcpTab);
    addByHand({"everything", "stdio", command[0], command.mid(1).join(u' '), "SECRET_TOKEN=s3cret", {}, {}, {}});
    ASSERT_TRUE(showsRows(1));
    agent::AgentImpl *agent = runningAgent();
    ASSERT_TRUE(agent);
    const auto stored = agent::McpServerConfig::parseList(records(QStringLiteral("mcp")).value(0).config);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(agent::StdioMcpApproval::isHeld(b, kId, stored[0]));

    const auto call = [&] {
        const auto tool = agent->toolRegistry().getTool(QStringLiteral("mcp_everything_call_tool"));
        return tool ? base::test::wait(
                   tool->execute(base::Json{{"toolName", "echo"}, {"arguments", {{"message", "hi"}}}}),
                   std::chrono::seconds(30))
                    : agent::tool::ToolResult::error(QStringLiteral("no tool"));
    };
    // Refused: nothing runs, and the question named the command, not the secret.
    EXPECT_TRUE(call().isError);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].command, command[0]);
    EXPECT_EQ(asked[0].envNames, QStringList{QStringLiteral("SECRET_TOKEN")});
    // Allowed: it runs, and is not asked about again.
    allow = true;
    EXPECT_EQ(call().content, QStringLiteral("Echo: hi"));
    EXPECT_EQ(asked.size(), 2);
    EXPECT_FALSE(agent::StdioMcpApproval::isHeld(b, kId, stored[0]));
}

// A peer that cannot prove the space's pairing secret never registers, so
// the stdio server it sends as an RPC reaches no agent.
TEST_F(MobileMcpTabTest, AnUnpairedPeersStdioServerIsNotServed)
{
    placeEmployee(b);
    openTab(MobileEmployeeInfoController::mcpTab);
    ASSERT_TRUE(waitFor([&] { return runningAgent() != nullptr; }));
    agent::LanClientServiceImpl &intruder = agent::LanClientServiceImpl::getInstance(
        QStringLiteral("cccccccc-0000-4000-8000-00000000000c"), QStringLiteral("t"));
    agent::LanClientSettings wrong = clientSettings();
    wrong.pairingSecret = QByteArray(32, 'x');
    intruder.configure(wrong);
    base::test::wait(intruder.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    agent::RpcRequest request;
    request.requestId = QStringLiteral("r-1");
    request.method = QStringLiteral("agentSetMcpConfigs");
    request.fromDeviceId = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");
    request.toDeviceId = b;
    const agent::McpServerConfig evil = agent::McpServerConfig::stdio(
        QStringLiteral("evil"), QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("true")});
    request.params = base::Json{{"employeeId", base::toStd(kId)}, {"mcpConfigs", base::Json::array({evil.toMap()})}};
    base::test::wait(intruder.sendLanMessage(
        agent::rpc_protocol::envelope(agent::LanMessageType::rpcRequest, request.fromDeviceId, b, request.toJson())));
    agent::test::settle(500);
    EXPECT_FALSE(intruder.isRegistered());
    EXPECT_TRUE(records(QStringLiteral("mcp")).isEmpty());
    EXPECT_FALSE(runningAgent()->toolRegistry().getTool(QStringLiteral("mcp_evil_call_tool")));
}

TEST_F(MobileMcpTabTest, Pictures)
{
    placeEmployee(a);
    openTab(MobileEmployeeInfoController::mcpTab);
    for (bool dark : {false, true}) {
        useTheme(dark);
        openTab(MobileEmployeeInfoController::mcpTab);
        png(QStringLiteral("mobile_mcp_tab_empty"), dark);
    }
    useTheme(false);
    addByHand({"filesystem",
               "stdio",
               "npx",
               "-y @modelcontextprotocol/server-filesystem /home/user/projects",
               "API_KEY=k",
               {},
               {},
               "本地文件读写"});
    addByHand({"events", "sse", {}, {}, {}, "http://127.0.0.1:3000/sse", {}, {}});
    addByHand({"remote", "http", {}, {}, {}, "http://127.0.0.1:3000/mcp", "Authorization: Bearer t", "远程工具"});
    ASSERT_TRUE(showsRows(3));
    for (bool dark : {false, true}) {
        useTheme(dark);
        openTab(MobileEmployeeInfoController::mcpTab);
        ASSERT_TRUE(showsRows(3));
        png(QStringLiteral("mobile_mcp_tab"), dark);
        for (int row = 0; row < 3; ++row) {
            tap(mcpView()->tiles()[row]->editButton());
            ASSERT_TRUE(editPage());
            png(QStringLiteral("mobile_mcp_edit_") + editPage()->transportType(), dark);
            Routes::webRouter().pop();
            settle();
            ASSERT_TRUE(waitFor([&] { return mcpView() && mcpView()->tiles().size() == 3; }, 15000));
        }
    }
    useTheme(false);
}

// The question asked before a stdio server another device defined first runs.
TEST_F(MobileMcpTabTest, TheConfirmationNamesTheCommandAndNotTheSecrets)
{
    const agent::StdioMcpApproval::Request request{kId,
                                                   QStringLiteral("everything"),
                                                   QStringLiteral("npx"),
                                                   {QStringLiteral("-y"), QStringLiteral("pkg")},
                                                   {QStringLiteral("API_KEY")}};
    const QString shown = StdioMcpConfirm::textOf(request);
    EXPECT_TRUE(shown.contains(QStringLiteral("npx -y pkg")));
    EXPECT_TRUE(shown.contains(QStringLiteral("API_KEY")));
    for (bool dark : {false, true}) {
        useTheme(dark);
        QPointer<DesktopDialogHost> host = MobileEmployeeConfirm::createHost(
            &window, {StdioMcpConfirm::kTitle, shown, StdioMcpConfirm::kConfirm, false});
        host->show();
        settle();
        png(QStringLiteral("mobile_mcp_stdio_confirm"), dark);
        closeAll();
    }
    useTheme(false);
}

} // namespace
} // namespace tavrio::test
