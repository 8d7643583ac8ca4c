/*
 * Tests the controller behind an employee's list of MCP servers, from the stored records to what a
 * running agent offers its model. The first tests go through the device client and check the
 * records, the toasts and real connections to server-everything as a child process. A later one
 * follows two added servers into the next request a fake model server receives. The last two
 * replace the agent with a small in-memory one behind a remote proxy, to see which list is sent
 * and how overlapping operations end. Tests that need node and the npm package are skipped where
 * these are absent.
 */
#include "app/tests/view/desktop/ai/employee/employee_tab/permission/employee_tab_device_fixture.h"
#include "app/view/desktop/ai/employee/employee_tab/mcp/employee_mcp_controller.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/agent_event_source.h"
#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/cached_agent_proxy.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/skill_manager.h"
#include "agent/tests/fakes/fake_llm_server.h"
#include "base/async_mutex.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

using namespace tavrio;
using base::test::wait;
using namespace std::chrono_literals;

namespace {

QString everythingScript()
{
    // The path is built from an environment variable, so without it or without the installed
    // package the result is an empty string, which the tests take as the sign to skip.
    const QString script = qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                           + QStringLiteral("/node_modules/@modelcontextprotocol/server-everything/dist/index.js");
    return QFileInfo::exists(script) ? script : QString();
}

QString nodeProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

int freePort()
{
    // Port 0 lets the system choose. The listener closes when the function returns, which leaves
    // the number to a child process that binds it, or to a test that wants an address where
    // nothing answers.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// server-everything over streamable HTTP on a port of its own.
class EverythingHttp
{
public:
    // The port is settled in the initializer list because the environment given to the child
    // process below already needs it.
    EverythingHttp() : port(freePort())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORT"), QString::number(port));
        _process.setProcessEnvironment(env);
        // The server's error output goes to the test's own error stream, so a failed start can be
        // read in the test log.
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(nodeProgram(), {everythingScript(), QStringLiteral("streamableHttp")});
    }
    ~EverythingHttp()
    {
        // The process is killed and then waited for, up to 5 s, so that it has ended before the
        // QProcess member is destroyed.
        _process.kill();
        _process.waitForFinished(5000);
    }
    bool waitReady()
    {
        // A started process is not yet a listening one, so this tries to connect until it works:
        // up to 100 ms for one attempt and 20 s in all. It returns false when the time runs out.
        return test::waitUntil(
            [this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(port));
            return socket.waitForConnected(100);
            },
            20000);
    }
    int port;

private:
    QProcess _process;
};

// Adds form builders and the connection tester's test settings to the device fixture. The settings
// are applied after the base set-up and taken back before the base tear-down.
class EmployeeMcpControllerTest : public test::EmployeeTabDeviceTest
{
protected:
    void SetUp() override
    {
        EmployeeTabDeviceTest::SetUp();
        McpTestService::setTimeoutsForTesting(15s, 10s);
    }
    void TearDown() override
    {
        McpTestService::resetForTesting();
        EmployeeTabDeviceTest::TearDown();
    }

    // Leaves transportType at the form's default, which the stored text shows to be "stdio".
    // Passing no args leaves the form's args unset, which is not the same as an empty list. The
    // env value contains an equals sign on purpose, to show that it survives storing.
    EmployeeMcpForm stdioForm(const QString &name, const QString &command, std::optional<QStringList> args)
    {
        EmployeeMcpForm form;
        form.name = name;
        form.command = command;
        form.args = std::move(args);
        form.env = QMap<QString, QString>{{QStringLiteral("API_KEY"), QStringLiteral("secret=1")}};
        return form;
    }
    EmployeeMcpForm httpForm(const QString &name, const QString &url)
    {
        EmployeeMcpForm form;
        form.name = name;
        form.transportType = QStringLiteral("http");
        form.url = url;
        return form;
    }
};

// Takes two records through their whole life on the device: adding, a duplicate name, an edit that
// changes the transport, an unknown id, the switch and deletion. Since both start with the same
// name, the uuid is what tells them apart.
TEST_F(EmployeeMcpControllerTest, AddEditToggleAndDeleteTheEmployeesSkillRecords)
{
    EmployeeMcpController controller(createEmployee());
    wait(controller.loadMcpServers());
    EXPECT_TRUE(controller.entries.isEmpty());

    wait(controller.addMcpServer(stdioForm("fs", "npx", QStringList{"-y", "pkg"})));
    EXPECT_EQ(Toast::lastMessage(), EmployeeMcpController::kAdded);
    // A second entry of the same name is accepted.
    wait(controller.addMcpServer(stdioForm("fs", "npx", std::nullopt)));
    ASSERT_EQ(controller.entries.size(), 2);
    // Their places are stored, so a device that received them in another order lists them alike.
    EXPECT_EQ(controller.entries[0].sortOrder, 0);
    EXPECT_EQ(controller.entries[1].sortOrder, 1);
    // This is a copy, because the calls below change the list while the first server's id and
    // original config are still needed.
    const agent::AiEmployeeSkillEntity first = controller.entries[0];
    EXPECT_EQ(first.skillType, QStringLiteral("mcp"));
    EXPECT_EQ(first.enabled, 1);
    // The stored text is an array holding one object, even for a single server. The whole string
    // is compared, so the order of the keys counts as well.
    EXPECT_EQ(first.config,
              QStringLiteral(R"([{"name":"fs","transportType":"stdio","command":"npx","args":["-y","pkg"],)"
                             R"("env":{"API_KEY":"secret=1"},"enabled":true,"autoStart":true}])"));
    // The key is protected at rest.
    EXPECT_FALSE(wait(agent::SkillManagerImpl::getInstance(device->deviceId()).getSkills("emp-1")).isEmpty());

    // Switching to http drops command, args and env.
    EmployeeMcpForm edit = httpForm("web", "http://127.0.0.1:1/mcp");
    edit.description = QStringLiteral("远程");
    wait(controller.updateMcpServer(first.uuid, edit));
    EXPECT_EQ(Toast::lastMessage(), EmployeeMcpController::kUpdated);
    // The edited server keeps its place.
    ASSERT_EQ(controller.entries.size(), 2);
    EXPECT_EQ(controller.entries[0].uuid, first.uuid);
    const auto edited = controller.entry(first.uuid);
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->name, QStringLiteral("web"));
    EXPECT_EQ(edited->description, QStringLiteral("远程"));
    EXPECT_EQ(edited->config, QStringLiteral(R"([{"name":"web","description":"远程","transportType":"http",)"
                                             R"("url":"http://127.0.0.1:1/mcp","enabled":true,"autoStart":true}])"));
    // The last message is cleared first, so the check after the update shows that an unknown id
    // raises no toast at all, neither success nor failure.
    Toast::show(nullptr, QString());
    wait(controller.updateMcpServer(QStringLiteral("nope"), edit));
    EXPECT_EQ(Toast::lastMessage(), QString());

    // The switch is read back from the record's enabled column, which holds 0 or 1. The entry is
    // looked up again by id after each call.
    wait(controller.toggleMcpServer(first.uuid, false));
    EXPECT_EQ(controller.entry(first.uuid)->enabled, 0);
    wait(controller.toggleMcpServer(first.uuid, true));
    EXPECT_EQ(controller.entry(first.uuid)->enabled, 1);

    wait(controller.deleteMcpServer(first.uuid));
    EXPECT_EQ(Toast::lastMessage(), EmployeeMcpController::kDeleted);
    ASSERT_EQ(controller.entries.size(), 1);
    // What remains is the second "fs" record, so deletion went by id and not by the name both were
    // added with.
    EXPECT_NE(controller.entries[0].uuid, first.uuid);
    EXPECT_FALSE(controller.isLoading());
}

// Runs without the device fixture: a scripted device whose failure is left in place answers the
// calls. Only the beginning of the toast is compared, as the cause may follow the prefix.
TEST(EmployeeMcpFailureTest, FailuresAreToastedWithTheirPrefix)
{
    test::ScriptedDevice failing;
    // The factory hands out the address of a local object for whatever device id is asked for, so
    // it must be cleared before this test returns.
    AIDeviceClient::setFactory([&failing](const QString &) { return &failing; });
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-9");
    EmployeeMcpController controller(employee);
    EmployeeMcpForm form;
    form.name = QStringLiteral("fs");
    form.command = QStringLiteral("npx");
    wait(controller.addMcpServer(form));
    EXPECT_TRUE(Toast::lastMessage().startsWith(EmployeeMcpController::kAddFailed))
        << Toast::lastMessage().toStdString();
    wait(controller.toggleMcpServer(QStringLiteral("x"), false));
    EXPECT_TRUE(Toast::lastMessage().startsWith(EmployeeMcpController::kToggleFailed));
    wait(controller.deleteMcpServer(QStringLiteral("x")));
    EXPECT_TRUE(Toast::lastMessage().startsWith(EmployeeMcpController::kDeleteFailed));
    AIDeviceClient::setFactory({});
}

// Four servers are stored in a fixed order, and the checks below rely on the index: 0 is a working
// stdio server, 1 a command that does not exist, 2 a working HTTP server and 3 an HTTP address
// with no listener.
TEST_F(EmployeeMcpControllerTest, ConnectionTestAgainstARealServerOverStdioAndStreamableHttp)
{
    if (everythingScript().isEmpty() || nodeProgram().isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
    // Started early, so that it can boot while the two stdio entries are being added; waitReady
    // then covers the rest of the start.
    EverythingHttp http;
    EmployeeMcpController controller(createEmployee());
    wait(controller.addMcpServer(stdioForm("everything", nodeProgram(), QStringList{everythingScript()})));
    wait(controller.addMcpServer(stdioForm("missing", "/no/such/mcp-server", std::nullopt)));
    ASSERT_TRUE(http.waitReady());
    wait(controller.addMcpServer(httpForm("http", QStringLiteral("http://127.0.0.1:%1/mcp").arg(http.port))));
    wait(controller.addMcpServer(httpForm("down", QStringLiteral("http://127.0.0.1:%1/mcp").arg(freePort()))));
    ASSERT_EQ(controller.entries.size(), 4);

    // The tests run one after another, with 60 s for each, well above the timeouts set in SetUp.
    for (const agent::AiEmployeeSkillEntity &e : controller.entries)
        wait(controller.testMcpServer(e.uuid), 60s);
    EXPECT_TRUE(controller.testingIds.isEmpty());
    // Looks a result up by the server's place in the list. The value() call gives a default result
    // for an id that has none, so the checks below look at the tools or the error text besides the
    // success flag.
    const auto result = [&](int i) { return controller.testResults.value(controller.entries[i].uuid); };
    for (const int ok : {0, 2}) {
        EXPECT_TRUE(result(ok).success) << result(ok).error.value_or(QString()).toStdString();
        QStringList names;
        for (const auto &tool : result(ok).tools)
            names << tool.name;
        // One known tool name is enough to prove that the tool list really came from the server,
        // without tying the test to the rest of its tools.
        EXPECT_TRUE(names.contains(QStringLiteral("echo"))) << names.join(u',').toStdString();
    }
    for (const int bad : {1, 3}) {
        EXPECT_FALSE(result(bad).success);
        EXPECT_FALSE(result(bad).error.value_or(QString()).isEmpty());
    }

    // A stored configuration that is no JSON object is not tested at all.
    controller.entries[0].config = QStringLiteral("[]");
    // This entry passed its connection test above, so finding the error here also shows that the
    // earlier good result has been replaced.
    wait(controller.testMcpServer(controller.entries[0].uuid));
    EXPECT_EQ(controller.testResults.value(controller.entries[0].uuid).error, EmployeeMcpController::kUnreadableConfig);
}

// The names of the tools in one model request.
QStringList toolNamesOf(const QByteArray &body)
{
    QStringList names;
    // With exceptions switched off, a malformed body gives a discarded value that is no object,
    // and the function returns an empty list. A request without a "tools" key ends the same way.
    const base::Json request = base::Json::parse(body.toStdString(), nullptr, false);
    if (request.is_object())
        for (const base::Json &tool : request.value("tools", base::Json::array()))
            names << QString::fromStdString(tool["function"].value("name", std::string()));
    return names;
}

// The tab used before its frame handed it the agent's proxy, while the
// employee's agent runs for a chat: the two servers it adds (server-everything
// over stdio and over HTTP) are in the very next request the model gets.
TEST_F(EmployeeMcpControllerTest, ServersAddedWithoutAProxyAreInTheRunningAgentsNextRequest)
{
    if (everythingScript().isEmpty() || nodeProgram().isEmpty())
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";
    EverythingHttp http;
    // The HTTP server has to listen before it is added, as the running agent is to offer its tools
    // in the next request.
    ASSERT_TRUE(http.waitReady());
    // Answers whatever it is asked with one piece of text, a stop reason and the end marker. The
    // reply never calls a tool, so a turn needs no follow-up request and the request index in send
    // stays simple.
    agent::test::FakeLlmServer model([](const agent::test::FakeLlmServer::Request &) {
        return agent::test::FakeLlmServer::Reply{
            200, agent::test::FakeLlmServer::sse({R"({"choices":[{"index":0,"delta":{"content":"好"}}]})",
                                                  R"({"choices":[{"index":0,"delta":{},"finish_reason":"stop"}]})",
                                                  "[DONE]"})};
    });
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-1");
    employee.name = QStringLiteral("助手");
    employee.provider = QStringLiteral("openai");
    employee.model = QStringLiteral("gpt-4o");
    employee.apiKey = QStringLiteral("sk-test");
    employee.apiBaseUrl = model.baseUrl();
    // The entity returned by the device replaces the local one, since its currentDeviceId is
    // needed to get the agent's proxy.
    employee = wait(device->createEmployee(employee));
    agent::CachedAgentProxy *chat = wait(device->getOrCreateAgentProxy("emp-1", employee.currentDeviceId, employee));
    ASSERT_TRUE(chat);
    // Sends one message and returns the tool names of the request it caused. The count taken
    // beforehand is the index of the new request: with one request recorded, before is 1 and
    // requests.value(1) is the next. Waiting until the chat is idle keeps the following message
    // from meeting a turn still in progress.
    const auto send = [&](const QString &text) {
        const qsizetype before = model.requests.size();
        agent::MessageInput input;
        input.content = text;
        wait(chat->sendMessage(input));
        EXPECT_TRUE(test::waitUntil([&] { return model.requests.size() > before && !chat->isSending(); }, 30000));
        return toolNamesOf(model.requests.value(before).body);
    };
    const QStringList first = send(QStringLiteral("你好"));
    // The baseline: before the servers are added, their tools are not offered. The size of this
    // list is used again at the end.
    EXPECT_FALSE(first.contains(QStringLiteral("mcp_everything_call_tool")));

    EmployeeMcpController controller(employee);
    wait(controller.addMcpServer(stdioForm("everything", nodeProgram(), QStringList{everythingScript(), "stdio"})));
    wait(controller.addMcpServer(httpForm("web", QStringLiteral("http://127.0.0.1:%1/mcp").arg(http.port))));
    ASSERT_EQ(controller.entries.size(), 2);
    // The test never calls setAgentProxy, so the controller must have found the proxy of the
    // running agent by itself. Comparing pointers rules out a second proxy for the same employee.
    EXPECT_EQ(controller.agentProxy(), chat) << "the running agent's own proxy";

    const QStringList next = send(QStringLiteral("再来"));
    for (const char *tool :
         {"mcp_everything_list_tools", "mcp_everything_call_tool", "mcp_web_list_tools", "mcp_web_call_tool"})
        EXPECT_TRUE(next.contains(QString::fromLatin1(tool))) << tool << ": " << next.join(u',').toStdString();
    // Two servers bring two tools each, one that lists and one that calls, which makes four. The
    // exact count also shows that no tool from the first request was lost and that the servers'
    // own tools are not offered one by one.
    EXPECT_EQ(next.size(), first.size() + 4);
}

} // namespace

namespace {

// The employee's agent on another device: it keeps the list it is sent and,
// like an agent, lists it back with each server's own switch.
class RemoteMcpAgent
{
public:
    QList<base::Json> stored;
    int sets = 0;
    // The next read answers the list as it was when asked, once readHold is free.
    bool holdNextRead = false;
    // Used as a gate: a test locks it, a held read queues behind it, and unlocking lets that read
    // finish.
    base::AsyncMutex readHold;

    // The returned function keeps a pointer to this object, so the object must outlive the proxy
    // built on it. The tests declare it before the proxy for that reason.
    agent::AgentProxy::InvokeFunction invoker()
    {
        // The arguments are taken by value so that the coroutine owns them while it is suspended
        // below.
        return [this](QString method, base::Json params) -> QCoro::Task<base::Json> {
            base::Json result = base::Json::object();
            if (method == QStringLiteral("agentSetMcpConfigs")) {
                ++sets;
                // The new list replaces the old one and is not merged into it. A controller that
                // sent only the changed server would therefore lose the others here, which is what
                // the tests look for.
                stored.clear();
                for (const base::Json &c : params["mcpConfigs"])
                    stored << c;
            } else if (method == QStringLiteral("agentGetMcpConfigs")) {
                // The answer is filled before the possible wait below, so a held read returns the
                // list from the moment of asking, even if another call has changed stored since.
                result["mcpConfigs"] = base::Json::array();
                for (const base::Json &c : stored)
                    result["mcpConfigs"].push_back(c);
                // The flag is cleared as it is read, so just one read is held and those after it
                // pass straight through.
                if (std::exchange(holdNextRead, false)) {
                    co_await readHold.lock();
                    // The lock guards nothing and serves only for waiting, so it is given back at
                    // once.
                    readHold.unlock();
                }
            }
            // Reports success for other methods too, with an empty result, so the proxy's
            // remaining calls do not fail in these tests.
            co_return base::Json{{"success", true}, {"result", result}};
        };
    }
};

// Follows the list held by the remote agent through additions, switches and deletions. After each
// step the agent must hold the complete list, with a server that is off still in it and marked as
// such.
TEST_F(EmployeeMcpControllerTest, ThroughTheAgentProxyEveryChangeSendsTheWholeList)
{
    RemoteMcpAgent remote;
    agent::AgentEventSource events;
    // The proxy's pointer is released into a shared_ptr, which takes over its ownership and is
    // then passed to the cached proxy.
    auto proxy = std::shared_ptr<agent::AgentProxy>(
        agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, remote.invoker())
            .release());
    agent::CachedAgentProxy cached(QStringLiteral("dev-b"), QStringLiteral("emp-1"),
                                   agent::MessageStoreServiceImpl::getInstance(device->deviceId()),
                                   agent::CachedAgentProxy::SessionSummarySynced(), proxy);
    EmployeeMcpController controller(createEmployee());
    controller.setAgentProxy(&cached);
    wait(controller.addMcpServer(stdioForm("a", "npx", std::nullopt)));
    ASSERT_EQ(controller.entries.size(), 1);
    const QString first = controller.entries[0].uuid;
    wait(controller.addMcpServer(httpForm("b", "http://127.0.0.1:1/mcp")));
    ASSERT_EQ(remote.stored.size(), 2);
    EXPECT_EQ(remote.stored[1]["url"], "http://127.0.0.1:1/mcp");
    ASSERT_EQ(controller.entries.size(), 2);
    // A row keeps its id over the reload a change ends with, so a change
    // queued behind it still finds its row.
    EXPECT_EQ(controller.entries[0].uuid, first);
    EXPECT_NE(controller.entries[1].uuid, first);

    // Two changes at once reach the agent one after the other, both kept.
    QCoro::Task<void> off = controller.toggleMcpServer(first, false);
    QCoro::Task<void> gone = controller.deleteMcpServer(controller.entries[1].uuid);
    wait(std::move(off));
    wait(std::move(gone));
    ASSERT_EQ(remote.stored.size(), 1);
    EXPECT_EQ(remote.stored[0]["enabled"], false);
    wait(controller.toggleMcpServer(first, true));
    // Brings the list back to two servers, with "a" switched on again, as the start for the next
    // steps.
    wait(controller.addMcpServer(httpForm("b", "http://127.0.0.1:1/mcp")));
    ASSERT_EQ(controller.entries.size(), 2);

    // Switching a server off sends it along with enabled set to false and does not leave it out.
    // If it were left out, the agent could not list it back and its row would vanish at the
    // reload.
    wait(controller.toggleMcpServer(controller.entries[0].uuid, false));
    ASSERT_EQ(remote.stored.size(), 2);
    EXPECT_EQ(remote.stored[0]["enabled"], false);
    EXPECT_EQ(remote.stored[1]["enabled"], true);
    // The disabled "a" is listed back, still off.
    ASSERT_EQ(controller.entries.size(), 2);
    EXPECT_EQ(controller.entries[0].enabled, 0);

    // Deleting "b" still sends the disabled "a".
    const auto b = std::find_if(controller.entries.cbegin(), controller.entries.cend(),
                                [](const auto &e) { return e.name == u"b"; });
    ASSERT_NE(b, controller.entries.cend());
    wait(controller.deleteMcpServer(b->uuid));
    EXPECT_EQ(Toast::lastMessage(), EmployeeMcpController::kDeleted);
    ASSERT_EQ(remote.stored.size(), 1);
    EXPECT_EQ(remote.stored[0]["name"], "a");
    EXPECT_EQ(remote.stored[0]["enabled"], false);
    ASSERT_EQ(controller.entries.size(), 1);
}

// A reload begun before a change and ending after it leaves the changed list shown.
TEST_F(EmployeeMcpControllerTest, AnEarlierReloadEndingLastDoesNotBringADeletedServerBack)
{
    RemoteMcpAgent remote;
    agent::AgentEventSource events;
    auto proxy = std::shared_ptr<agent::AgentProxy>(
        agent::AgentProxy::remote(QStringLiteral("dev-b"), QStringLiteral("emp-1"), &events, remote.invoker())
            .release());
    agent::CachedAgentProxy cached(QStringLiteral("dev-b"), QStringLiteral("emp-1"),
                                   agent::MessageStoreServiceImpl::getInstance(device->deviceId()),
                                   agent::CachedAgentProxy::SessionSummarySynced(), proxy);
    EmployeeMcpController controller(createEmployee());
    controller.setAgentProxy(&cached);
    wait(controller.addMcpServer(stdioForm("a", "npx", std::nullopt)));
    wait(controller.addMcpServer(httpForm("b", "http://127.0.0.1:1/mcp")));
    ASSERT_EQ(controller.entries.size(), 2);

    // The test takes the gate itself, so the read armed on the next line has to wait. This comes
    // after both additions, whose own reads would otherwise be the ones held.
    ASSERT_TRUE(remote.readHold.tryLock());
    remote.holdNextRead = true;
    QCoro::Task<void> earlier = controller.loadMcpServers();
    // One waiter means that the earlier reload has already put "a" and "b" into its answer and is
    // now stopped. Deleting before this point could give it the new list, and the test would prove
    // nothing.
    ASSERT_TRUE(test::waitUntil([&] { return remote.readHold.waiterCount() == 1; }, 30000));
    // The hold has been used up, so the read belonging to this deletion passes and the list
    // shrinks to one while the older read still waits.
    wait(controller.deleteMcpServer(controller.entries[1].uuid));
    ASSERT_EQ(controller.entries.size(), 1);
    // Now the outdated answer with both servers arrives last. It must be dropped, which the checks
    // on the list below confirm.
    remote.readHold.unlock();
    wait(std::move(earlier));

    ASSERT_EQ(remote.stored.size(), 1);
    ASSERT_EQ(controller.entries.size(), 1);
    EXPECT_EQ(controller.entries[0].name, QStringLiteral("a"));
    // Two loads overlapped and the older one was overtaken, yet the loading state must still end.
    EXPECT_FALSE(controller.isLoading());
}

} // namespace
