#include "agent/src/persistence/state_error.h"
#include "agent/src/skill/mcp/mcp_client_impl.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "agent/src/skill/mcp/stdio_mcp_transport.h"
#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/tool/loop_stall.h"

#include "base/error.h"
#include "base/testing/listening_process.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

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

#define REQUIRE_SERVER()                                                                                               \
    const QString program = serverProgram();                                                                           \
    if (program.isEmpty())                                                                                             \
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
    struct Case
    {
        const char *type;
        std::optional<QString> command;
        std::optional<QString> url;
        const char *message;
    };
    const Case cases[] = {
        {"stdio", std::nullopt, std::nullopt, "stdio 传输类型需要配置 command"},
        {"stdio", QString(), std::nullopt, "stdio 传输类型需要配置 command"},
        {"sse", std::nullopt, QString(), "SSE 传输类型需要配置 url"},
        {"http", std::nullopt, std::nullopt, "HTTP 传输类型需要配置 url"},
        {"SSE", std::nullopt, QStringLiteral("http://127.0.0.1:1/mcp"),
         "不支持的传输类型: SSE，支持的类型: stdio, sse, http"},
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
    struct Case
    {
        const char *json;
        const char *text;
        bool isError;
    };
    const Case cases[] = {
        {R"({"content":[{"type":"text","text":"hello"},{"type":"image","data":"x","mimeType":"image/png"},
            {"type":"audio","data":"y","mimeType":"audio/wav"}]})",
         "hello\n[Image: image/png]", false},
        {R"({"content":[{"type":"text","text":"done  \n\n "}],"isError":true})", "done", true},
        {R"({"content":[{"type":"resource","resource":{"uri":"test://static/1","text":"t"}},
            {"type":"text","text":"after"}]})",
         "[Resource: test://static/1]\nafter", false},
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
    struct Case
    {
        const char *output;
        std::optional<QString> pick;
    };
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
    struct Case
    {
        McpRetryConfig retry;
        QList<qint64> waits;
    };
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
    auto config = McpServerConfig::stdio(
        QStringLiteral("everything"), program, QStringList{QStringLiteral("stdio")},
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
        while (!events->contains(QStringLiteral("reconnected"))
               && !events->contains(QStringLiteral("reconnect_failed")))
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
    config.retryConfig = McpRetryConfig{0, 1000, true}; // no automatic reconnect attempts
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
        _process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        _port = base::test::startOnFreePort(_process, [&program](QProcess &process, int port) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("PORT"), QString::number(port));
            process.setProcessEnvironment(env);
            process.start(program, {QStringLiteral("streamableHttp")});
        });
        _ready = _port != 0;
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
        McpServerConfig config = McpServerConfig::http(
            QStringLiteral("everything"), server.url(),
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

namespace agent {
namespace {

// A loopback HTTP server that answers the handshake, then misbehaves on every
// later request in the way its path names.
const char *const kMisbehavingServer = R"JS(
const http = require('http');
const srv = http.createServer((req, res) => {
  let body = '';
  req.on('data', c => body += c);
  req.on('end', () => {
    const m = JSON.parse(body || '{}');
    if (m.id === undefined) { res.writeHead(202); res.end(); return; }
    const answer = JSON.stringify({jsonrpc: '2.0', id: m.id, result: m.method === 'initialize'
      ? {protocolVersion: '2025-06-18', capabilities: {}, serverInfo: {name: 'bad', version: '0'}}
      : {tools: []}});
    if (m.method === 'initialize') {
      res.writeHead(200, {'Content-Type': 'application/json'}); res.end(answer); return;
    }
    const mode = req.url.slice(1);
    if (mode === 'mute') return;
    // An answer of 8 MiB, within the peer bound: as a body, or as one event.
    if (mode === 'big-json' || mode === 'big-sse') {
      const big = JSON.stringify({jsonrpc: '2.0', id: m.id,
                                  result: {content: [{type: 'text', text: 'a'.repeat(8 * 1024 * 1024)}]}});
      if (mode === 'big-json') { res.writeHead(200, {'Content-Type': 'application/json'}); res.end(big); }
      else { res.writeHead(200, {'Content-Type': 'text/event-stream'}); res.end('event: message\ndata: ' + big + '\n\n'); }
      return;
    }
    const deep = mode.match(/^deep-(json|sse)-(\d+)$/);
    if (deep) {
      const depth = +deep[2];
      const nested = '{"jsonrpc":"2.0","id":' + m.id + ',"result":{"tools":[],"x":' + '['.repeat(depth) + ']'.repeat(depth) + '}}';
      if (deep[1] === 'json') { res.writeHead(200, {'Content-Type': 'application/json'}); res.end(nested); }
      else { res.writeHead(200, {'Content-Type': 'text/event-stream'}); res.end('event: message\ndata: ' + nested + '\n\n'); }
      return;
    }
    res.writeHead(200, {'Content-Type': 'text/event-stream'});
    res.flushHeaders();
    if (mode === 'hold') res.write('event: message\ndata: ' + answer + '\n\n');
    if (mode === 'cut') { res.write('event: message\ndata: ' + answer.slice(0, 20)); setTimeout(() => res.socket.destroy(), 50); }
  });
});
srv.listen(0, '127.0.0.1', () => console.log(srv.address().port));
)JS";

// The longest the event loop may stay away while an answer of megabytes is
// read: parsing it on the loop takes longer; a busy machine's own stalls stay
// below this.
constexpr qint64 kParseStallBoundMs = 150;

struct MisbehavingServer
{
    QProcess process;
    int port = 0;

    bool start()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            return false;
        process.start(node, {QStringLiteral("-e"), QString::fromUtf8(kMisbehavingServer)});
        if (process.waitForStarted(10000) && process.waitForReadyRead(10000))
            port = process.readLine().trimmed().toInt();
        return true;
    }
    QUrl url(const char *mode) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(QLatin1String(mode)));
    }
    ~MisbehavingServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
};

class MisbehavingServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!server.start())
            GTEST_SKIP() << "node is not installed";
        ASSERT_GT(server.port, 0);
    }
    MisbehavingServer server;
};

// A server's answer of 8 MiB, over stdio, as an HTTP body or as one SSE
// event, is read off the window's thread: the event loop keeps its pace while
// it is parsed, and the call gets all of it.
TEST_F(MisbehavingServerTest, AnAnswerOfMegabytesLeavesTheEventLoopFree)
{
    struct Case
    {
        const char *name;
        std::function<std::unique_ptr<McpTransport>()> transport;
    };
    const QString peer = qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                         + QStringLiteral("/agent/tests/fakes/flooding_peer.js");
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const Case cases[] =
        {
            {"stdio",
             [&] {
        return std::make_unique<StdioMcpTransport>(
            node, QStringList{peer, QStringLiteral("stdio"), QStringLiteral("big")}, std::nullopt);
             }},
            {"http body",
             [&] {
        return std::make_unique<StreamableHttpMcpTransport>(server.url("big-json"), QMap<QString, QString>{});
             }},
               {"http event",
                [&] {
        return std::make_unique<StreamableHttpMcpTransport>(server.url("big-sse"), QMap<QString, QString>{});
                }},
        };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<McpTransport> transport = c.transport();
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        client.setRequestTimeout(std::chrono::seconds(30));
        base::test::wait(client.connect(transport.get()));
        // Each call twice: the first also warms the worker threads up.
        for (int round = 0; round < 2; ++round) {
            test::LoopStall stall;
            const base::Json answer = base::test::wait(client.callTool(QStringLiteral("echo"), base::Json::object()),
                                                       std::chrono::seconds(30));
            const qint64 longest = stall.longestMs();
            ASSERT_TRUE(answer.contains("content")) << answer.dump().substr(0, 200);
            EXPECT_GE(answer["content"][0]["text"].get_ref<const std::string &>().size(), std::size_t(8 * 1024 * 1024));
            std::printf("[ stall ] %s: %lld ms\n", c.name, static_cast<long long>(longest));
            if (round == 1)
                EXPECT_LT(longest, kParseStallBoundMs);
        }
        base::test::wait(client.close());
    }
}

TEST_F(MisbehavingServerTest, StreamableHttpCallsEndOnTime)
{
    constexpr qint64 timeoutMs = 1500;
    // mute: no headers ever; silent: a stream that never carries the answer;
    // hold: the answer on a stream left open; cut: the stream dies mid-message.
    struct Case
    {
        const char *mode;
        bool succeeds;
        qint64 minMs;
        qint64 maxMs;
    };
    const Case cases[] = {
        {"mute", false, timeoutMs - 100, timeoutMs + 2000},
        {"silent", false, timeoutMs - 100, timeoutMs + 2000},
        {"hold", true, 0, 1000},
        {"cut", false, 0, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        StreamableHttpMcpTransport transport(server.url(c.mode), {});
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        client.setRequestTimeout(std::chrono::milliseconds(timeoutMs));
        base::test::wait(client.connect(&transport));
        for (int round = 0; round < 2; ++round) {
            QElapsedTimer elapsed;
            elapsed.start();
            QString error;
            try {
                base::test::wait(client.listTools(), std::chrono::seconds(10));
            } catch (const std::exception &e) {
                error = base::errorMessage(e);
            }
            EXPECT_EQ(error.isEmpty(), c.succeeds) << error.toStdString();
            EXPECT_GE(elapsed.elapsed(), c.minMs);
            EXPECT_LE(elapsed.elapsed(), c.maxMs);
        }
        base::test::wait(client.close());
    }
}

TEST_F(MisbehavingServerTest, AnswersNestedPastTheLimitAreDroppedAndTheCallFailsAtOnce)
{
    // The answer's own two levels come on top of the nesting the path names.
    struct Case
    {
        const char *mode;
        bool succeeds;
    };
    const Case cases[] = {
        {"deep-json-254", true}, {"deep-json-255", false}, {"deep-json-100000", false},
        {"deep-sse-254", true},  {"deep-sse-255", false},  {"deep-sse-100000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        StreamableHttpMcpTransport transport(server.url(c.mode), {});
        QStringList errors;
        QObject::connect(&transport, &McpTransport::errorOccurred, [&errors](const QString &e) { errors << e; });
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        client.setRequestTimeout(std::chrono::seconds(5));
        base::test::wait(client.connect(&transport));
        QElapsedTimer elapsed;
        elapsed.start();
        bool succeeded = true;
        try {
            base::test::wait(client.listTools(), std::chrono::seconds(10));
        } catch (const std::exception &) {
            succeeded = false;
        }
        EXPECT_EQ(succeeded, c.succeeds);
        EXPECT_EQ(errors.filter(QStringLiteral("无法解析的消息")).isEmpty(), c.succeeds);
        EXPECT_LE(elapsed.elapsed(), 2000);
        base::test::wait(client.close());
    }
}

TEST_F(MisbehavingServerTest, AStreamableHttpTransportGoneMidCallEndsTheCall)
{
    // Closed, or freed outright, while the server holds the call unanswered.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        auto transport = std::make_unique<StreamableHttpMcpTransport>(server.url("mute"), QMap<QString, QString>());
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        base::test::wait(client.connect(transport.get()));
        auto call = client.listTools();
        base::test::wait([]() -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::milliseconds(200)); }());
        QElapsedTimer elapsed;
        elapsed.start();
        if (destroy)
            transport.reset();
        else
            base::test::wait(transport->close());
        EXPECT_THROW(base::test::wait(std::move(call), std::chrono::seconds(5)), std::runtime_error);
        EXPECT_LE(elapsed.elapsed(), 1000);
    }
}

} // namespace
} // namespace agent

namespace agent {
namespace {

// A stdio server of our own (misbehaving_mcp_server.js) that logs each start
// and each call it receives.
class MisbehavingStdioServer
{
public:
    explicit MisbehavingStdioServer(const char *mode) : _mode(QString::fromLatin1(mode)) {}

    bool available() const { return !_node.isEmpty() && _dir.isValid(); }
    McpServerConfig config() const
    {
        auto config = McpServerConfig::stdio(
            QStringLiteral("misbehaving"), _node,
            QStringList{qEnvironmentVariable("TAVRIO_SOURCE_DIR")
                            + QStringLiteral("/agent/tests/fakes/misbehaving_mcp_server.js"),
                        _mode, log()});
        return config;
    }
    // How many log lines start with `what`: "start" or "call".
    int count(const QString &what) const
    {
        QFile file(log());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int n = 0;
        for (const QByteArray &line : file.readAll().split('\n'))
            n += line.startsWith(what.toUtf8()) ? 1 : 0;
        return n;
    }

private:
    QString log() const { return _dir.filePath(QStringLiteral("server.log")); }

    QString _mode;
    QString _node = QStandardPaths::findExecutable(QStringLiteral("node"));
    QTemporaryDir _dir;
};

// Waits for the automatic reconnect to end, either way.
QCoro::Task<void> settled(const QStringList *events)
{
    while (!events->contains(QStringLiteral("reconnected")) && !events->contains(QStringLiteral("reconnect_failed")))
        co_await QCoro::sleepFor(std::chrono::milliseconds(20));
}

// One consent, one call: a call is sent again only when it never reached the
// server. A server that dies under it, floods its answer or never answers is
// called once and the caller reads what happened; a server that takes the
// handshake and says nothing, or only what is no MCP message, is started once
// and the connect ends at the handshake's bound; one that exits at start,
// which no request reached, is started again as the retries say.
TEST(McpClientTest, ACallReachesTheServerOnceWhateverBecomesOfIt)
{
    struct Case
    {
        const char *mode;
        // The connect's failure; empty when it connects and the call is made.
        const char *connectError;
        // The call's result or failure.
        const char *callOutcome;
        int starts;
        int calls;
        QList<qint64> waits;
    };
    const Case cases[] = {
        {"ok", "", "done", 1, 1, {}},
        {"die-on-call", "", "MCP 服务进程已退出（退出码 3）；该调用可能已执行，未再次调用", 2, 1, {1000}},
        {"flood-on-call",
         "",
         "MCP 服务返回的消息超过上限 16 MiB（16777216 字节），已断开；该调用可能已执行，未再次调用",
         2,
         1,
         {1000}},
        {"mute-on-call", "", "MCP 服务在 2 秒内没有返回调用结果；该调用可能已执行，未再次调用", 1, 1, {}},
        {"silent", "MCP 服务在 4 秒内没有应答", "", 1, 0, {}},
        {"garbage", "MCP 服务的输出不是 MCP 消息: Server listening on stdio (this is not JSON)", "", 1, 0, {}},
        {"die-at-start", "MCP 服务进程已退出（退出码 2）", "", 4, 0, {1000, 2000, 4000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        MisbehavingStdioServer server(c.mode);
        if (!server.available())
            GTEST_SKIP() << "node is not installed";
        RecordingSleeper sleeper;
        McpClientImpl client(server.config(), nullptr, sleeper.fn());
        // Long enough for node to start on a busy machine, short enough for the rows that wait them out.
        client.setTimeouts({std::chrono::seconds(4), std::chrono::seconds(2)});
        QStringList events;
        QObject::connect(&client, &McpClientImpl::reconnectEvent, &client,
                         [&](const McpReconnectEvent &e) { events << e.state; });
        const QString connectError = errorOf(client.connect());
        if (*c.connectError) {
            EXPECT_EQ(connectError, QString::fromUtf8(c.connectError));
            EXPECT_EQ(client.transport(), nullptr) << "a failed connect leaves no server running";
        } else {
            ASSERT_EQ(connectError, QStringLiteral("<no error>"));
            QString outcome;
            try {
                outcome = base::test::wait(client.callTool(QStringLiteral("act"), base::Json::object()),
                                           std::chrono::seconds(30))
                              .content;
            } catch (const std::exception &e) {
                outcome = base::errorMessage(e);
            }
            EXPECT_EQ(outcome, QString::fromUtf8(c.callOutcome));
            // A server gone under the call is started again for the next one, and the call is not sent again.
            if (!c.waits.isEmpty())
                base::test::wait(settled(&events), std::chrono::seconds(30));
        }
        EXPECT_EQ(server.count(QStringLiteral("start")), c.starts);
        EXPECT_EQ(server.count(QStringLiteral("call")), c.calls);
        EXPECT_EQ(*sleeper.delays, c.waits);
        base::test::wait(client.disconnect());
    }
}

} // namespace
} // namespace agent

namespace agent {
namespace {

QCoro::Task<void> gatedSleep(std::shared_ptr<bool> open, std::shared_ptr<int> waiting)
{
    ++*waiting;
    while (!*open)
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
}

// A client released while its automatic reconnect waits, with a manual
// reconnect queued behind it, ends quietly when the wait is over: nothing
// resumes into what it freed.
TEST(McpClientTest, AClientReleasedWhileItsReconnectWaitsEndsQuietly)
{
    MisbehavingStdioServer server("ok");
    if (!server.available())
        GTEST_SKIP() << "node is not installed";
    auto open = std::make_shared<bool>(false);
    auto waiting = std::make_shared<int>(0);
    // A free coroutine: the sleeper goes with the client, the wait outlives it.
    auto client = std::make_unique<McpClientImpl>(server.config(), nullptr,
                                                  [open, waiting](qint64) { return gatedSleep(open, waiting); });
    base::test::wait(client->connect());
    ::kill(pid_t(qobject_cast<StdioMcpTransport *>(client->transport())->processId()), SIGKILL);
    base::test::wait([](std::shared_ptr<int> waiting) -> QCoro::Task<void> {
        while (*waiting == 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
    }(waiting));
    auto manual = client->reconnect();
    client.reset();
    *open = true;
    EXPECT_THROW(base::test::wait(std::move(manual), std::chrono::seconds(10)), StateError);
    EXPECT_EQ(server.count(QStringLiteral("start")), 1);
}

} // namespace
} // namespace agent
