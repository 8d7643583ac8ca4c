/*
 * Tests the MCP link from both ends. The first two tests start the in-app server and talk to it
 * with the npm SDK client under node. The others run the app's own connection test: against a
 * reference server over stdio and HTTP, against servers that stay silent, write rubbish or exit,
 * and at last against the in-app server itself. The server and the connection test's time-outs are
 * shared by the whole process, so both are put back after each test.
 */
#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/ai/text_bound.h"
#include "app/service/mcp/mcp_manager.h"
#include "app/service/mcp/mcp_test_service.h"
#include "app/service/note/note_service_impl.h"
#include "base/signal_within.h"
#include "base/testing/listening_process.h"
#include "base/testing/wait.h"

#include <qcoro/qcorotimer.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

namespace tavrio::test {
namespace {

using base::test::wait;
using namespace std::chrono_literals;

// Has to be a macro: GTEST_SKIP returns from the function it stands in, which must be the test
// itself. It also declares node in the test's scope, so it goes in once, before node is used.
#define REQUIRE_NODE()                                                                                                 \
    const QString node = nodeProgram();                                                                                \
    if (node.isEmpty())                                                                                                \
        GTEST_SKIP() << "node or the npm MCP packages are missing (install node and run npm ci)";

// Gives an empty string when the first item carries no text. A request refused by the server
// before a tool ran is read from "protocolError" instead.
QString firstText(const base::Json &result)
{
    return base::fromStd(result["content"][0].value("text", std::string()));
}

class SdkClientTest : public McpToolTest
{
protected:
    // Some tests shorten the connection test's time-outs, and the reset keeps that from reaching
    // the next test. stopServer also runs where no server was started.
    void TearDown() override
    {
        wait(MCPManager::instance().stopServer());
        McpTestService::resetForTesting();
        McpToolTest::TearDown();
    }
};

TEST_F(SdkClientTest, ListsToolsInOrderAndCallsOneOfEachGroup)
{
    REQUIRE_NODE();
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freeLoopbackPort();
    config.key = QStringLiteral("k-123");
    wait(MCPManager::instance().restart(config));
    // Five calls with different ends: a plain success, a refusal for want of a repository, an
    // answer in JSON, a listing with nothing to list, and a limit given as a string.
    const base::Json plan{{"calls",
                           {{{"name", "create_note"}, {"arguments", {{"title", "SDK"}, {"content", "来自 SDK"}}}},
                            {{"name", "create_document"}, {"arguments", {{"title", "文"}}}},
                            {{"name", "create_task"}, {"arguments", {{"title", "任务"}, {"priority", "high"}}}},
                            {{"name", "screenshot_list_components"}, {"arguments", base::Json::object()}},
                            {{"name", "search_notes"}, {"arguments", {{"limit", "ten"}}}}}}};
    const QString url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
    const base::Json report = runSdkClient(node, url, plan, home.file(QStringLiteral("plan.json")), *config.key);
    ASSERT_FALSE(report.contains("failure")) << report.dump();
    EXPECT_EQ(report["serverVersion"], (base::Json{{"name", "tavrio"}, {"version", "1.0.0"}}));

    // Built from the server's own list and compared as an array, so the order counts as well as
    // the names.
    base::Json expectedNames = base::Json::array();
    for (const auto &tool : server->tools())
        expectedNames.push_back(base::toStd(tool.name));
    EXPECT_EQ(report["tools"], expectedNames);

    const auto &results = report["results"];
    ASSERT_EQ(results.size(), 5u) << report.dump();
    EXPECT_TRUE(firstText(results[0]).startsWith(QStringLiteral("笔记创建成功: ")));
    EXPECT_EQ(results[0]["isError"], false);
    // A tool that refuses still gives a result, with the flag set, so the results stay in step
    // with the calls and can be read by index.
    EXPECT_EQ(firstText(results[1]), QStringLiteral("请提供有效的文档仓库ID"));
    EXPECT_EQ(results[1]["isError"], true);
    const base::Json task = base::parseJson(firstText(results[2]));
    EXPECT_EQ(task["message"], "任务创建成功");
    // No screenshot provider is registered in this test, which is an answer and not an error.
    EXPECT_EQ(firstText(results[3]), QStringLiteral("当前没有注册任何可截图组件"));
    // The whole result is searched as text, so the check does not depend on which field carries
    // the message.
    EXPECT_TRUE(base::fromStd(results[4].dump()).contains(QStringLiteral("Invalid arguments for tool 'search_notes'")))
        << results[4].dump();

    // The wrong key gets nowhere.
    const base::Json refused = runSdkClient(node, url, base::Json{{"calls", base::Json::array()}},
                                            home.file(QStringLiteral("plan2.json")), QStringLiteral("wrong"));
    EXPECT_TRUE(refused.contains("failure")) << refused.dump();
}

// Through the SDK client as a caller would send it: a create_note whose
// request passes the bound is refused with the bound named and stores nothing, and the
// client's next call on the same server is served.
TEST_F(SdkClientTest, ACreateNotePastTheBoundIsRefusedAndStoresNothing)
{
    REQUIRE_NODE();
    // 512 KiB is 524288 bytes, the number the refusal must name. The content below is 600 KiB, so
    // the request is past the bound by its content alone.
    TextBound::setting().set(qint64(512 * 1024));
    MCPConfig config;
    config.host = QStringLiteral("127.0.0.1");
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    const std::string big(600 * 1024, 'a');
    const base::Json plan{{"calls",
                           {{{"name", "create_note"}, {"arguments", {{"title", "大"}, {"content", big}}}},
                            {{"name", "create_note"}, {"arguments", {{"title", "小"}, {"content", "一行"}}}}}}};
    const QString url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(config.port);
    const base::Json report = runSdkClient(node, url, plan, home.file(QStringLiteral("plan.json")));
    // The dump is cut to 500 characters so that a failure does not flood the log.
    ASSERT_FALSE(report.contains("failure")) << report.dump().substr(0, 500);
    const auto &results = report["results"];
    ASSERT_EQ(results.size(), 2u);
    // The request is turned down before a tool sees it, so the refusal is a protocol error and not
    // a tool result with a text.
    const QString refusal = base::fromStd(results[0].value("protocolError", std::string()));
    EXPECT_TRUE(refusal.contains(QStringLiteral("请求体超过上限 524288 字节"))) << refusal.toStdString();
    EXPECT_TRUE(firstText(results[1]).startsWith(QStringLiteral("笔记创建成功: "))) << results[1].dump();
    const QList<cloud_client::ZoltNote> notes = wait(
        NoteServiceImpl::getInstance(spaceId).queryNoteList(QString(), {}, QString(), std::nullopt));
    // The one note is the small one: the big text was neither stored whole nor cut to fit.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].title, QStringLiteral("小"));
}

// A server-everything run over HTTP, on a port of its own.
class EverythingHttp
{
public:
    explicit EverythingHttp(const QString &node)
    {
        // Lets the server's error output through to the test's own, where it can be read when the
        // start fails.
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _port = base::test::startOnFreePort(_process, [&node](QProcess &process, int port) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The server takes its port from the environment, so PORT has to be set before the
            // process is started.
            env.insert(QStringLiteral("PORT"), QString::number(port));
            process.setProcessEnvironment(env);
            process.start(node, {everythingScript(), QStringLiteral("streamableHttp")});
        });
    }
    ~EverythingHttp()
    {
        _process.kill();
        // Waits for the killed process to end, for at most five seconds, before the QProcess is
        // destroyed.
        _process.waitForFinished(5000);
    }
    static QString everythingScript()
    {
        return sourceDir() + QStringLiteral("/node_modules/@modelcontextprotocol/server-everything/dist/index.js");
    }
    // 0 when it never listened.
    int port() const { return _port; }

private:
    QProcess _process;
    int _port = 0;
};

TEST_F(SdkClientTest, ConnectionTestAgainstServerEverythingOverStdioAndHttp)
{
    REQUIRE_NODE();
    // The stdio run comes first and serves as the measure: both HTTP runs below must report the
    // same server name and as many tools.
    const McpTestResult stdio = wait(
        McpTestService::testFromConfig(std::nullopt, node,
                                       QStringList{EverythingHttp::everythingScript(), QStringLiteral("stdio")}),
        40s);
    ASSERT_TRUE(stdio.success) << stdio.toString().toStdString();
    // Over stdio no protocol version is reported, and the text form prints it as null; over HTTP
    // there is one.
    EXPECT_FALSE(stdio.protocolVersion.has_value());
    EXPECT_FALSE(stdio.tools.isEmpty());
    EXPECT_TRUE(stdio.toString().contains(QStringLiteral(", protocol: null, tools: ")));

    EverythingHttp http(node);
    ASSERT_NE(http.port(), 0);
    const int port = http.port();
    // Both type names are sent to the same address and must give the same outcome.
    for (const char *type : {"http", "sse"}) {
        const McpTestResult result = wait(
            McpTestService::testFromConfig(QString::fromLatin1(type), std::nullopt, std::nullopt, std::nullopt,
                                           QStringLiteral("http://127.0.0.1:%1/mcp").arg(port),
                                           QMap<QString, QString>{{QStringLiteral("X-Test"), QStringLiteral("1")}}),
            40s);
        ASSERT_TRUE(result.success) << type << " " << result.toString().toStdString();
        EXPECT_TRUE(result.protocolVersion.has_value());
        EXPECT_EQ(result.serverName, stdio.serverName);
        EXPECT_EQ(result.tools.size(), stdio.tools.size());
    }
}

TEST_F(SdkClientTest, ConnectionTestFailuresBecomeResults)
{
    // A type that is not supported comes back as a failed result with an error text, not as an
    // exception.
    const McpTestResult empty = wait(McpTestService::testFromConfig(QStringLiteral("websocket")));
    EXPECT_FALSE(empty.success);
    EXPECT_TRUE(empty.tools.isEmpty());
    EXPECT_TRUE(empty.error.has_value());
    EXPECT_TRUE(empty.toString().startsWith(QStringLiteral("McpTestResult(success: false, error: ")));

    // A listener that takes the connection and never answers.
    McpTestService::setTimeoutsForTesting(300ms, 300ms);
    // Nothing here handles the connections it takes, so the request stays unanswered until the
    // time-out.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    const McpTestResult timedOut = wait(
        McpTestService::testHttp(std::nullopt, QStringLiteral("http://127.0.0.1:%1/mcp").arg(silent.serverPort())));
    EXPECT_FALSE(timedOut.success);
    // The message is fixed text: it says 15 seconds although this test waits 300 ms. A change to
    // the real default has to change the wording too.
    EXPECT_EQ(timedOut.error, QStringLiteral("TimeoutException: 连接超时（15秒），请检查 URL 是否正确"));

    const McpTestResult bad = wait(McpTestService::testHttp(std::nullopt, QStringLiteral("not a url")));
    EXPECT_FALSE(bad.success);
}

// 测试连接 says what the server did, within its own time-out: one that takes
// the handshake and says nothing timed out, one that writes what is no MCP
// message is named for it though its command is right, one that exits or
// cannot start says so. The servers are our own stdio script.
TEST_F(SdkClientTest, ConnectionTestSaysWhatTheStdioServerDid)
{
    // The script is our own and needs no npm packages, so node alone is looked for and
    // REQUIRE_NODE is not used.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    // Long enough for node to start on a busy machine.
    McpTestService::setTimeoutsForTesting(4s, 4s);
    const QString script = sourceDir() + QStringLiteral("/agent/tests/fakes/misbehaving_mcp_server.js");
    const QString log = home.file(QStringLiteral("server.log"));
    struct Case
    {
        QString program;
        const char *mode;
        // Nothing here means that the test must succeed; otherwise the exact message is expected.
        std::optional<QString> error;
    };
    // The last program does not exist, so its mode is never read; it only fills the field.
    const Case cases[] = {
        {node, "ok", std::nullopt},
        {node, "silent", QStringLiteral("TimeoutException: 连接超时（15秒），请检查命令是否正确")},
        {node, "garbage", QStringLiteral("MCP 服务的输出不是 MCP 消息: Server listening on stdio (this is not JSON)")},
        {node, "die-at-start", QStringLiteral("MCP 服务进程已退出（退出码 2）")},
        {QStringLiteral("tavrio-no-such-command"), "ok",
         QStringLiteral("无法启动 MCP 服务进程 tavrio-no-such-command: 找不到该命令，或没有运行它的权限")},
    };
    for (const Case &c : cases) {
        // Names the mode in a failure message, since the checks below are shared by all cases.
        SCOPED_TRACE(c.mode);
        QElapsedTimer clock;
        clock.start();
        const McpTestResult result = wait(
            McpTestService::testStdio(c.program, QStringList{script, QLatin1String(c.mode), log}, std::nullopt), 30s);
        // Success and an error exclude each other: a result has exactly one of the two.
        EXPECT_EQ(result.success, !c.error) << result.toString().toStdString();
        EXPECT_EQ(result.error, c.error);
        if (c.error)
            EXPECT_TRUE(result.tools.isEmpty());
        else
            EXPECT_EQ(result.tools.size(), 1);
        // Twelve seconds: the 4 s time-out set above and 8 s of slack for starting and ending the
        // process. It is well below the 30 s the wait allows, so a run that misses its own
        // time-out is caught here.
        EXPECT_LT(clock.elapsed(), 4000 + 8000) << "the test ends at its own time-out";
    }
}

// Our own server through our own client: the one JSON-RPC layer both ways.
TEST_F(SdkClientTest, ConnectionTestReachesTheInAppServer)
{
    // Needs no node, as both ends are the app's own code. The server is bound and reached by the
    // name localhost here, where the other tests use the numeric address.
    MCPConfig config;
    config.host = QStringLiteral("localhost");
    config.port = freeLoopbackPort();
    wait(MCPManager::instance().restart(config));
    const McpTestResult result = wait(
        McpTestService::testHttp(std::nullopt, QStringLiteral("http://localhost:%1/mcp").arg(config.port)));
    ASSERT_TRUE(result.success) << result.toString().toStdString();
    EXPECT_EQ(result.serverName, QStringLiteral("tavrio"));
    // The fixture's server object is what the in-app server offers, so the client must see the
    // same number of tools over HTTP.
    EXPECT_EQ(result.tools.size(), qsizetype(server->tools().size()));
}

} // namespace
} // namespace tavrio::test
