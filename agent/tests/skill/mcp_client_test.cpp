#include "agent/src/skill/mcp/mcp_client_impl.h"
#include "agent/src/skill/mcp/stdio_mcp_transport.h"
#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"
#include "agent/tests/agent_test_support.h"

#include "base/error.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

#include <csignal>

namespace agent {
namespace {

QString serverProgram()
{
    const QString root = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
    const QString program = root + QStringLiteral("/node_modules/.bin/mcp-server-everything");
    if (!QFileInfo::exists(program) || QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return {};
    return program;
}

#define REQUIRE_SERVER()                                                                                 \
    const QString program = serverProgram();                                                            \
    if (program.isEmpty())                                                                              \
        GTEST_SKIP() << "npm @modelcontextprotocol/server-everything is not installed (run npm ci)";

// Records every wait instead of sleeping, so retry timings are checked without real seconds.
struct RecordingSleeper
{
    std::shared_ptr<QList<qint64>> delays = std::make_shared<QList<qint64>>();
    McpClientImpl::Sleeper fn() const
    {
        auto list = delays;
        return [list](qint64 ms) -> QCoro::Task<void> {
            list->append(ms);
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        };
    }
};

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

bool waitForPort(int port, std::chrono::milliseconds deadline)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < deadline.count()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(200))
            return true;
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return false;
}

QString errorOf(QCoro::Task<void> task)
{
    try {
        base::test::wait(std::move(task));
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    }
    return QStringLiteral("<no error>");
}

TEST(McpClientTest, InvalidConfigurationsFailBeforeAnyAttempt)
{
    struct Case { const char *type; std::optional<QString> command; std::optional<QString> url; const char *message; };
    const Case cases[] = {
        {"stdio", std::nullopt, std::nullopt, "stdio 传输类型需要配置 command"},
        {"stdio", QString(), std::nullopt, "stdio 传输类型需要配置 command"},
        {"sse", std::nullopt, QString(), "SSE 传输类型需要配置 url"},
        {"http", std::nullopt, std::nullopt, "HTTP 传输类型需要配置 url"},
        {"SSE", std::nullopt, QStringLiteral("http://127.0.0.1:1/mcp"), "不支持的传输类型: SSE，支持的类型: stdio, sse, http"},
        {"websocket", std::nullopt, std::nullopt, "不支持的传输类型: websocket，支持的类型: stdio, sse, http"},
    };
    for (const auto &c : cases) {
        McpServerConfig config;
        config.name = QStringLiteral("s");
        config.transportType = QString::fromUtf8(c.type);
        config.command = c.command;
        config.url = c.url;
        RecordingSleeper sleeper;
        McpClientImpl client(config, nullptr, sleeper.fn());
        EXPECT_EQ(errorOf(client.connect()), QString::fromUtf8(c.message)) << c.type;
        EXPECT_TRUE(sleeper.delays->isEmpty()) << c.type;
    }
}

TEST(McpClientTest, CallResultsFlattenToText)
{
    struct Case { const char *json; const char *text; bool isError; };
    const Case cases[] = {
        {R"({"content":[{"type":"text","text":"hello"},{"type":"image","data":"x","mimeType":"image/png"},
            {"type":"audio","data":"y","mimeType":"audio/wav"}]})", "hello\n[Image: image/png]", false},
        {R"({"content":[{"type":"text","text":"done  \n\n "}],"isError":true})", "done", true},
        {R"({"content":[{"type":"resource","resource":{"uri":"test://static/1","text":"t"}},
            {"type":"text","text":"after"}]})", "[Resource: test://static/1]\nafter", false},
        {R"({})", "", false},
    };
    for (const auto &c : cases) {
        const auto result = McpClientImpl::flattenCallResult(base::Json::parse(c.json));
        EXPECT_EQ(result.content, QString::fromUtf8(c.text)) << c.json;
        EXPECT_EQ(result.isError, c.isError) << c.json;
    }
}

TEST(McpClientTest, WhereOutputPrefersExeThenBatchFiles)
{
    struct Case { const char *output; std::optional<QString> pick; };
    const Case cases[] = {
        {"C:\\n\\npx\r\nC:\\n\\npx.cmd\r\n", QStringLiteral("C:\\n\\npx.cmd")},
        {"C:\\a\\tool.bat\nC:\\b\\tool.cmd\nC:\\c\\tool.EXE\n", QStringLiteral("C:\\c\\tool.EXE")},
        {"  \n C:\\x\\tool.ps1 \n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(McpClientImpl::pickWhereResult(QString::fromUtf8(c.output)), c.pick) << c.output;
#ifndef Q_OS_WIN
    EXPECT_EQ(McpClientImpl::resolveCommand(QStringLiteral("npx")), QStringLiteral("npx"));
#endif
}

TEST(McpClientTest, ConnectRetriesWithBackoffAgainstADeadPort)
{
    struct Case { McpRetryConfig retry; QList<qint64> waits; };
    const Case cases[] = {
        {McpRetryConfig{}, {1000, 2000, 4000}},
        {McpRetryConfig{3, 500, false}, {500, 500, 500}},
        {McpRetryConfig{0, 1000, true}, {}},
    };
    const QString url = QStringLiteral("http://127.0.0.1:%1/mcp").arg(freePort());
    for (const auto &c : cases) {
        auto config = McpServerConfig::http(QStringLiteral("dead"), url);
        config.retryConfig = c.retry;
        RecordingSleeper sleeper;
        McpClientImpl client(config, nullptr, sleeper.fn());
        EXPECT_TRUE(errorOf(client.connect()).startsWith(QStringLiteral("MCP 请求失败")));
        EXPECT_EQ(*sleeper.delays, c.waits);
        EXPECT_FALSE(client.isConnected());
    }
    auto config = McpServerConfig::http(QStringLiteral("dead"), url);
    config.retryConfig = McpRetryConfig{-1, 1000, true};
    McpClientImpl never(config);
    EXPECT_EQ(errorOf(never.connect()), QStringLiteral("MCP 连接失败"));
}

void expectWorkingSession(McpClientImpl &client)
{
    const auto tools = base::test::wait(client.listTools());
    const auto echo = std::find_if(tools.begin(), tools.end(),
                                   [](const McpToolDefinition &t) { return t.name == QLatin1String("echo"); });
    ASSERT_NE(echo, tools.end());
    EXPECT_FALSE(echo->description.isEmpty());
    EXPECT_TRUE(echo->inputSchema.contains("properties"));
    const auto result = base::test::wait(client.callTool(QStringLiteral("echo"), {{"message", "你好"}}));
    EXPECT_EQ(result.content, QStringLiteral("Echo: 你好"));
    EXPECT_FALSE(result.isError);
    const auto image = base::test::wait(client.callTool(QStringLiteral("get-tiny-image"), base::Json::object()));
    EXPECT_TRUE(image.content.contains(QStringLiteral("[Image: image/png]"))) << image.content.toStdString();
}

TEST(McpClientTest, StdioServerListsAndCallsTools)
{
    REQUIRE_SERVER();
    auto config = McpServerConfig::stdio(QStringLiteral("everything"), program, QStringList{QStringLiteral("stdio")},
                                         QMap<QString, QString>{{QStringLiteral("TAVRIO_MCP_TEST"), QStringLiteral("1")}});
    McpClientImpl client(config);
    base::test::wait(client.connect());
    EXPECT_TRUE(client.isConnected());
    expectWorkingSession(client);
    base::test::wait(client.disconnect());
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(errorOf(client.reconnect()), QStringLiteral("MCP 客户端已释放"));
}

TEST(McpClientTest, KilledServerChildIsReconnectedAutomatically)
{
    REQUIRE_SERVER();
    auto config = McpServerConfig::stdio(QStringLiteral("everything"), program, QStringList{QStringLiteral("stdio")});
    RecordingSleeper sleeper;
    McpClientImpl client(config, nullptr, sleeper.fn());
    QStringList events;
    QObject::connect(&client, &McpClientImpl::reconnectEvent, &client,
                     [&](const McpReconnectEvent &e) { events << e.state; });
    base::test::wait(client.connect());
    auto *first = qobject_cast<StdioMcpTransport *>(client.transport());
    ASSERT_NE(first, nullptr);
    const qint64 pid = first->processId();
    ASSERT_GT(pid, 0);
    ::kill(pid_t(pid), SIGKILL);

    base::test::wait([](QStringList *events) -> QCoro::Task<void> {
        while (!events->contains(QStringLiteral("reconnected")) && !events->contains(QStringLiteral("reconnect_failed")))
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }(&events));
    EXPECT_EQ(events, (QStringList{QStringLiteral("reconnecting"), QStringLiteral("reconnected")}));
    EXPECT_EQ(*sleeper.delays, QList<qint64>{1000});
    auto *second = qobject_cast<StdioMcpTransport *>(client.transport());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->processId(), pid);
    expectWorkingSession(client);

    // A manual reconnect replaces the session again.
    base::test::wait(client.reconnect());
    EXPECT_EQ(events.last(), QStringLiteral("reconnected"));
    expectWorkingSession(client);
    base::test::wait(client.disconnect());
}

TEST(McpClientTest, CallOnADeadChildRecoversAtCallTime)
{
    REQUIRE_SERVER();
    auto config = McpServerConfig::stdio(QStringLiteral("everything"), program, QStringList{QStringLiteral("stdio")});
    config.retryConfig = McpRetryConfig{0, 1000, true};  // no automatic reconnect attempts
    RecordingSleeper sleeper;
    McpClientImpl client(config, nullptr, sleeper.fn());
    QStringList events;
    QObject::connect(&client, &McpClientImpl::reconnectEvent, &client,
                     [&](const McpReconnectEvent &e) { events << e.state; });
    base::test::wait(client.connect());
    const qint64 pid = qobject_cast<StdioMcpTransport *>(client.transport())->processId();
    ::kill(pid_t(pid), SIGKILL);
    base::test::wait([](McpClientImpl *c, QStringList *events) -> QCoro::Task<void> {
        while (c->isConnected() || !events->contains(QStringLiteral("reconnect_failed")))
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    }(&client, &events));
    const auto result = base::test::wait(client.callTool(QStringLiteral("echo"), {{"message", "again"}}));
    EXPECT_EQ(result.content, QStringLiteral("Echo: again"));
    EXPECT_TRUE(client.isConnected());
    base::test::wait(client.disconnect());
}

class McpHttpServer
{
public:
    explicit McpHttpServer(const QString &program)
    {
        _port = freePort();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PORT"), QString::number(_port));
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _process.start(program, {QStringLiteral("streamableHttp")});
        _ready = _process.waitForStarted(10000) && waitForPort(_port, std::chrono::seconds(20));
    }
    ~McpHttpServer()
    {
        _process.kill();
        _process.waitForFinished(5000);
    }
    bool ready() const { return _ready; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/mcp").arg(_port); }

private:
    QProcess _process;
    int _port = 0;
    bool _ready = false;
};

TEST(McpClientTest, StreamableHttpServerWorksForHttpAndSseConfigurations)
{
    REQUIRE_SERVER();
    McpHttpServer server(program);
    ASSERT_TRUE(server.ready());
    for (const auto &type : {QStringLiteral("http"), QStringLiteral("sse")}) {
        McpServerConfig config = McpServerConfig::http(QStringLiteral("everything"), server.url(),
                                                       QMap<QString, QString>{{QStringLiteral("X-Test"), QStringLiteral("1")}});
        config.transportType = type;
        McpClientImpl client(config);
        base::test::wait(client.connect());
        auto *transport = qobject_cast<StreamableHttpMcpTransport *>(client.transport());
        ASSERT_NE(transport, nullptr) << type.toStdString();
        EXPECT_FALSE(transport->sessionId().isEmpty());
        expectWorkingSession(client);
        base::test::wait(client.disconnect());
    }
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// A server that offers a protocol version we do not speak: the handshake fails.
TEST(McpClientTest, UnsupportedProtocolVersionFailsTheHandshake)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QString script = QStringLiteral(
        "require('readline').createInterface({input: process.stdin}).on('line', l => {"
        " const m = JSON.parse(l); if (m.method === 'initialize') process.stdout.write(JSON.stringify("
        " {jsonrpc: '2.0', id: m.id, result: {protocolVersion: '1999-01-01', capabilities: {},"
        " serverInfo: {name: 'old', version: '0'}}}) + '\\n'); });");
    auto config = McpServerConfig::stdio(QStringLiteral("old"), node, QStringList{QStringLiteral("-e"), script});
    config.retryConfig = McpRetryConfig{0, 1000, true};
    McpClientImpl client(config);
    EXPECT_EQ(errorOf(client.connect()), QStringLiteral("MCP 服务器协议版本不受支持: 1999-01-01"));
    EXPECT_FALSE(client.isConnected());
}

} // namespace
} // namespace agent
