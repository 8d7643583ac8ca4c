#include "app/tests/service/mcp/mcp_test_fixture.h"

#include "app/service/ai/text_bound.h"
#include "app/service/mcp/mcp_http_server.h"
#include "app/service/mcp/mcp_manager.h"
#include "base/testing/resident_memory.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace tavrio::test {
namespace {

using base::test::wait;

const QByteArray kInitialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},"clientInfo":{"name":"t","version":"1"}}})";

QList<QPair<QByteArray, QByteArray>> mcpHeaders(int port)
{
    return {{"Content-Type", "application/json"},
            {"Accept", "application/json, text/event-stream"},
            {"Host", QByteArray(QByteArray("127.0.0.1:") + QByteArray::number(port))}};
}

class McpManagerTest : public McpToolTest
{
protected:
    void TearDown() override
    {
        wait(MCPManager::instance().stopServer());
        McpToolTest::TearDown();
    }

    MCPConfig config(std::optional<QString> key = std::nullopt)
    {
        MCPConfig c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = freeLoopbackPort();
        c.key = std::move(key);
        return c;
    }

    QString url(const MCPConfig &c, const char *path = "/mcp") const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(c.port).arg(QLatin1String(path));
    }
};

TEST_F(McpManagerTest, InitializeIsAnsweredOnAnEventStreamWithTheServerIdentity)
{
    const MCPConfig c = config();
    wait(MCPManager::instance().restart(c));
    ASSERT_TRUE(MCPManager::instance().isRunning());
    const HttpAnswer answer = httpRequest("POST", url(c), kInitialize, mcpHeaders(c.port));
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(answer.contentType.startsWith("text/event-stream"));
    ASSERT_TRUE(answer.body.startsWith("event: message\ndata: "));
    const base::Json message = base::parseJson(answer.body.mid(21).trimmed());
    EXPECT_EQ(message["result"]["serverInfo"], (base::Json{{"name", "tavrio"}, {"version", "1.0.0"}}));
    EXPECT_EQ(message["result"]["capabilities"], (base::Json{{"tools", base::Json::object()}}));
    EXPECT_FALSE(answer.body.contains("mcp-session-id"));

    const HttpAnswer note = httpRequest("POST", url(c), R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
                                        mcpHeaders(c.port));
    EXPECT_EQ(note.status, 202);
}

// The request filter and the transport's own refusals, in their order.
TEST_F(McpManagerTest, RequestFilterAndGuardRefuseWhatTheyMust)
{
    const MCPConfig c = config(QStringLiteral("s3cret"));
    wait(MCPManager::instance().restart(c));
    struct Case
    {
        const char *name;
        QByteArray verb;
        const char *path;
        QList<QPair<QByteArray, QByteArray>> extra;
        QByteArray body;
        int status;
        QByteArray bodyPart;
    };
    const QByteArray good = "Bearer s3cret";
    const QByteArray deep = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"a":)" + QByteArray(100000, '[')
                            + QByteArray(100000, ']') + "}}";
    const QList<Case> cases{
        {"no key", "POST", "/mcp", {}, kInitialize, 401, ""},
        {"wrong key", "POST", "/mcp", {{"Authorization", "Bearer s3creT"}}, kInitialize, 401, ""},
        {"lower-case scheme", "POST", "/mcp", {{"Authorization", "bearer s3cret"}}, kInitialize, 401, ""},
        {"other path", "POST", "/", {{"Authorization", good}}, kInitialize, 404, ""},
        {"path with slash", "POST", "/mcp/", {{"Authorization", good}}, kInitialize, 404, ""},
        {"foreign origin",
         "POST",
         "/mcp",
         {{"Authorization", good}, {"Origin", "http://evil.example"}},
         kInitialize,
         403,
         "Forbidden: blocked by DNS rebinding protection"},
        {"null origin", "POST", "/mcp", {{"Authorization", good}, {"Origin", "null"}}, kInitialize, 403, "Forbidden"},
        {"foreign host",
         "POST",
         "/mcp",
         {{"Authorization", good}, {"Host", "192.168.1.9:9898"}},
         kInitialize,
         403,
         "Forbidden: blocked by DNS rebinding protection"},
        {"loopback origin",
         "POST",
         "/mcp",
         {{"Authorization", good}, {"Origin", "http://localhost:5173"}},
         kInitialize,
         200,
         "serverInfo"},
        {"batch",
         "POST",
         "/mcp",
         {{"Authorization", good}},
         QByteArray("[" + kInitialize + "]"),
         400,
         "Invalid Request: Batch JSON-RPC payloads are not supported"},
        {"parse error", "POST", "/mcp", {{"Authorization", good}}, "{nope", 400, "Parse error"},
        {"nested 100,000 deep", "POST", "/mcp", {{"Authorization", good}}, deep, 400, "Parse error"},
        {"still serving after it", "POST", "/mcp", {{"Authorization", good}}, kInitialize, 200, "serverInfo"},
        {"get stream", "GET", "/mcp", {{"Authorization", good}}, "", 405, ""},
    };
    for (const Case &k : cases) {
        auto headers = mcpHeaders(c.port);
        for (const auto &h : k.extra) {
            headers.removeIf([&](const auto &x) { return x.first == h.first; });
            headers.append(h);
        }
        const HttpAnswer answer = httpRequest(k.verb, url(c, k.path), k.body, headers);
        EXPECT_EQ(answer.status, k.status) << k.name;
        if (k.bodyPart.isEmpty() && (k.status == 401 || k.status == 404))
            EXPECT_TRUE(answer.body.isEmpty()) << k.name;
        else
            EXPECT_TRUE(answer.body.contains(k.bodyPart)) << k.name << ": " << answer.body.toStdString();
    }
}

// A burst from one local client is answered, slowly if need be, never reset.
TEST_F(McpManagerTest, ABurstOfAThousandConcurrentRequestsIsAllAnswered)
{
    const MCPConfig c = config();
    wait(MCPManager::instance().restart(c));
    const QByteArray request = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(c.port)
                               + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
                                 "Connection: close\r\nContent-Length: "
                               + QByteArray::number(kInitialize.size()) + "\r\n\r\n" + kInitialize;
    constexpr int kBurst = 1000;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    QList<QByteArray> answers(kBurst);
    int answered = 0;
    int failed = 0;
    for (int i = 0; i < kBurst; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        QTcpSocket *raw = socket.get();
        QObject::connect(raw, &QTcpSocket::connected, raw, [raw, &request] { raw->write(request); });
        QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw, &answers, &answered, i] {
            const bool before = answers[i].startsWith("HTTP/1.1 200");
            answers[i] += raw->readAll();
            answered += !before && answers[i].startsWith("HTTP/1.1 200") ? 1 : 0;
        });
        QObject::connect(raw, &QTcpSocket::errorOccurred, raw, [&failed](QAbstractSocket::SocketError e) {
            if (e != QAbstractSocket::RemoteHostClosedError)
                ++failed;
        });
        raw->connectToHost(QHostAddress::LocalHost, quint16(c.port));
        sockets.push_back(std::move(socket));
    }
    QElapsedTimer clock;
    clock.start();
    while (answered + failed < kBurst && clock.elapsed() < 90000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(answered, kBurst);
}

TEST_F(McpManagerTest, KeyComparisonIsExact)
{
    EXPECT_TRUE(McpHttpServer::authorizationMatches("Bearer k", QStringLiteral("k")));
    EXPECT_FALSE(McpHttpServer::authorizationMatches("Bearer K", QStringLiteral("k")));
    EXPECT_FALSE(McpHttpServer::authorizationMatches("Bearer kk", QStringLiteral("k")));
    EXPECT_FALSE(McpHttpServer::authorizationMatches("", QStringLiteral("k")));
    EXPECT_TRUE(McpHttpServer::passesRebindingGuard("[::1]:9898", ""));
    EXPECT_TRUE(McpHttpServer::passesRebindingGuard("LOCALHOST", "http://127.0.0.1:3000"));
    EXPECT_FALSE(McpHttpServer::passesRebindingGuard("localhost.evil.example", ""));
}

TEST_F(McpManagerTest, NonLoopbackHostWithoutKeyIsRefusedAtStart)
{
    for (const char *host : {"0.0.0.0", "192.168.1.9"}) {
        MCPConfig c = config();
        c.host = QString::fromLatin1(host);
        try {
            wait(MCPManager::instance().restart(c));
            ADD_FAILURE() << host << " started without a key";
        } catch (const std::exception &e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith(QStringLiteral("MCP服务监听非本机地址时必须设置访问密钥")))
                << e.what();
        }
        EXPECT_FALSE(MCPManager::instance().isRunning());
    }
}

TEST_F(McpManagerTest, FailedBindLeavesTheManagerStopped)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    MCPConfig c = config();
    c.port = taken.serverPort();
    wait(MCPManager::instance().restart(config()));
    EXPECT_TRUE(MCPManager::instance().isRunning());
    EXPECT_THROW(wait(MCPManager::instance().restart(c)), std::runtime_error);
    EXPECT_FALSE(MCPManager::instance().isRunning());
}

TEST_F(McpManagerTest, StartStateIsKeptWithTheReasonAndAnnounced)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    MCPConfig busy = config();
    busy.port = taken.serverPort();
    MCPManager &manager = MCPManager::instance();
    QList<McpServerStatus> seen;
    QObject listener; // the connection ends with the test
    QObject::connect(&manager, &MCPManager::statusChanged, &listener, [&seen](const McpServerStatus &s) { seen << s; });
    using State = McpServerStatus::State;
    EXPECT_EQ(manager.status().state, State::stopped);

    wait(manager.restart(config()));
    EXPECT_EQ(manager.status().state, State::running);
    EXPECT_TRUE(manager.status().error.isEmpty());

    // Another process holds the port: the state says so in Chinese, with the address.
    EXPECT_THROW(wait(manager.restart(busy)), std::runtime_error);
    EXPECT_EQ(manager.status().state, State::failed);
    EXPECT_TRUE(
        manager.status().error.startsWith(QStringLiteral("无法监听 127.0.0.1:%1: 端口已被占用（").arg(busy.port)))
        << qPrintable(manager.status().error);

    wait(manager.stopServer());
    EXPECT_EQ(manager.status().state, State::stopped);
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[0].state, State::running);
    EXPECT_EQ(seen[1].state, State::failed);
    EXPECT_EQ(seen[2].state, State::stopped);
}

TEST_F(McpManagerTest, InvalidSettingsStopTheServerAndFail)
{
    wait(MCPManager::instance().restart(config()));
    MCPConfig c;
    c.port = 0;
    try {
        wait(MCPManager::instance().restart(c));
        ADD_FAILURE() << "invalid settings started";
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "MCP配置无效: HTTP: localhost:0");
    }
    EXPECT_FALSE(MCPManager::instance().isRunning());
    wait(MCPManager::instance().stopServer());
}

TEST_F(McpManagerTest, ToolsListKeepsRegistrationOrderAndNamesAreUnique)
{
    const auto &tools = server->tools();
    ASSERT_EQ(tools.size(), 5u + 2u + 35u + 3u);
    EXPECT_EQ(tools.front().name, QStringLiteral("create_note"));
    EXPECT_EQ(tools[5].name, QStringLiteral("create_document"));
    EXPECT_EQ(tools[7].name, QStringLiteral("create_task"));
    EXPECT_EQ(tools[7 + 33].name, QStringLiteral("current_task"));
    EXPECT_EQ(tools.back().name, QStringLiteral("screenshot_batch"));
    McpServer fresh(QStringLiteral("tavrio"), QStringLiteral("1.0.0"));
    registerNoteTools(fresh);
    try {
        registerNoteTools(fresh);
        ADD_FAILURE() << "a second registration passed";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Tool name 'create_note' already registered.");
    }
}

// One raw exchange: the head, then `bodyBytes` of body in pieces as the
// socket takes them (chunked framing when asked), stopping early once an
// answer arrives unless told to go on as a hostile client would. What came
// back and how much body went out.
struct RawExchange
{
    QByteArray answer;
    qint64 sent = 0;
    bool closed = false;
};

RawExchange rawPost(int port, const QByteArray &extraHeaders, qint64 bodyBytes, bool chunked, bool keepSending)
{
    RawExchange out;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(10000))
        return out;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { out.answer += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { out.closed = true; });
    socket.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                 + "\r\nContent-Type: application/json\r\nAccept: application/json, text/event-stream\r\n"
                 + extraHeaders + "\r\n");
    const QByteArray piece(256 * 1024, ' ');
    QElapsedTimer clock;
    clock.start();
    while (!out.closed && (out.answer.isEmpty() || keepSending) && out.sent < bodyBytes
           && socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 60000) {
        if (socket.bytesToWrite() < piece.size()) {
            const qint64 n = qMin<qint64>(piece.size(), bodyBytes - out.sent);
            if (chunked)
                socket.write(QByteArray::number(n, 16) + "\r\n" + piece.left(n) + "\r\n");
            else
                socket.write(piece.left(n));
            out.sent += n;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    while (!out.closed && !out.answer.contains("\r\n\r\n") && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The whole answer: the refusal's body follows its head.
    while (!out.closed && clock.elapsed() < 60000 && out.answer.startsWith("HTTP/1.1 413") && !out.answer.endsWith("}"))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return out;
}

// A body past the bound is refused with 413 before the server reads it: a
// Content-Length over the bound at the head (nothing of the body sent), a
// chunked or mislabelled body as soon as it passes; a body of the bound is
// taken. The server's memory stays where it was through 64 MiB refused, and
// it goes on serving.
TEST_F(McpManagerTest, ABodyPastTheBoundIsRefusedUnreadWith413)
{
    EXPECT_EQ(TextBound::bytes(), 4 * 1024 * 1024) << "the default bound";
    constexpr qint64 kBound = 256 * 1024;
    TextBound::setting().set(kBound);
    const MCPConfig c = config();
    wait(MCPManager::instance().restart(c));
    const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")";
    const QByteArray atBound = ping + QByteArray(kBound - ping.size() - 3, 'x') + R"("}})";
    ASSERT_EQ(atBound.size(), kBound);
    const HttpAnswer taken = httpRequest("POST", url(c), atBound, mcpHeaders(c.port));
    EXPECT_EQ(taken.status, 200) << taken.body.left(200).toStdString();

    const qint64 flood = 64 * 1024 * 1024;
    struct Case
    {
        const char *name;
        QByteArray headers;
        qint64 body;
        bool chunked;
        bool keepSending;
        bool refusedAtHead;
    };
    const QList<Case> cases{
        {"length over the bound", "Content-Length: " + QByteArray::number(kBound + 1) + "\r\n", kBound + 1, false,
         false, true},
        {"length of a gigabyte", "Content-Length: 1073741824\r\n", flood, false, false, true},
        {"chunked", "Transfer-Encoding: chunked\r\n", flood, true, false, false},
        {"chunked, sent on after the answer", "Transfer-Encoding: chunked\r\n", flood, true, true, false},
        {"length under what follows", "Content-Length: " + QByteArray::number(kBound) + "\r\n", flood, false, false,
         false},
    };
    qint64 before = base::test::residentKb();
    for (const Case &k : cases) {
        const RawExchange exchange = rawPost(c.port, k.headers, k.body, k.chunked, k.keepSending);
        if (k.refusedAtHead) {
            EXPECT_TRUE(exchange.answer.startsWith("HTTP/1.1 413"))
                << k.name << ": " << exchange.answer.left(200).toStdString();
            // Answered on the head alone: the first piece of body was all that went out.
            EXPECT_LE(exchange.sent, 256 * 1024) << k.name;
            const base::Json error = base::Json::parse(
                exchange.answer.mid(exchange.answer.indexOf("\r\n\r\n") + 4).toStdString(), nullptr, false);
            EXPECT_EQ(error["error"]["code"], -32000) << k.name;
            EXPECT_EQ(error["error"]["message"], "Payload Too Large: 请求体超过上限 262144 字节") << k.name;
        } else {
            // Never taken: refused past the bound, or cut as a broken request.
            EXPECT_FALSE(exchange.answer.startsWith("HTTP/1.1 200")) << k.name;
            EXPECT_TRUE(exchange.answer.startsWith("HTTP/1.1 413") || exchange.answer.startsWith("HTTP/1.1 400")
                        || exchange.closed)
                << k.name << ": " << exchange.answer.left(200).toStdString();
            if (!k.keepSending)
                EXPECT_LT(exchange.sent, flood) << k.name << ": it read the whole flood";
        }
    }
    const qint64 after = base::test::residentKb();
    EXPECT_LT(after - before, 24 * 1024) << "resident kB before " << before << ", after " << after;
    const HttpAnswer still = httpRequest("POST", url(c), kInitialize, mcpHeaders(c.port));
    EXPECT_EQ(still.status, 200);
}

// curl asks to continue before a body over 1 MiB and waits for the answer:
// the server invites a body under the bound at once, and refuses one over it
// with 413 instead of inviting it.
TEST_F(McpManagerTest, AClientAskingToContinueIsInvitedOrRefusedAtItsHead)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
        GTEST_SKIP() << "curl is not installed";
    const MCPConfig c = config();
    wait(MCPManager::instance().restart(c));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray ping = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"pad":")";
    struct Case
    {
        const char *name;
        qint64 bytes;
        const char *status;
        bool invited;
    };
    const Case cases[] = {
        {"under the bound", 2 * 1024 * 1024, "200", true},
        {"over the bound", TextBound::bytes() + 1, "413", false},
    };
    for (const Case &k : cases) {
        const QString path = dir.filePath(QString::fromLatin1(k.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ping + QByteArray(k.bytes - ping.size() - 3, 'x') + R"("}})");
        file.close();
        QProcess curl;
        // A server that never answers the Expect costs curl this whole wait,
        // which the test would then fail on instead of passing slowly.
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-sv"), QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-w"),
                    QStringLiteral("%{http_code}"), QStringLiteral("--expect100-timeout"), QStringLiteral("20"),
                    QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"), QStringLiteral("-H"),
                    QStringLiteral("Accept: application/json, text/event-stream"), QStringLiteral("--data-binary"),
                    QStringLiteral("@") + path, url(c)});
        QElapsedTimer clock;
        clock.start();
        while (curl.state() != QProcess::NotRunning && clock.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(curl.state(), QProcess::NotRunning) << k.name;
        const QByteArray trace = curl.readAllStandardError();
        EXPECT_EQ(curl.readAllStandardOutput().trimmed(), QByteArray(k.status)) << k.name;
        EXPECT_TRUE(trace.contains("> Expect: 100-continue")) << k.name << ": curl did not ask";
        EXPECT_EQ(trace.contains("< HTTP/1.1 100 Continue"), k.invited) << k.name;
        EXPECT_FALSE(trace.contains("Done waiting for 100-continue")) << k.name << ": curl waited out its time-out";
    }
}

// A call of a tool that does not exist answers with a short prefix of its
// name, whatever its length.
TEST_F(McpManagerTest, AnUnknownNameIsEchoedShort)
{
    const MCPConfig c = config();
    wait(MCPManager::instance().restart(c));
    const QString name = QStringLiteral("无此名称") + QString(1024 * 1024, u'n');
    const QString shortName = name.left(64) + QStringLiteral("…");
    struct Case
    {
        const char *what;
        base::Json request;
        int code;
        QString message;
    };
    const Case cases[] = {
        {"a tool",
         {{"jsonrpc", "2.0"},
          {"id", 3},
          {"method", "tools/call"},
          {"params", {{"name", base::toStd(name)}, {"arguments", base::Json::object()}}}},
         -32602,
         QStringLiteral("Tool '") + shortName + QStringLiteral("' not found")},
        {"a method",
         {{"jsonrpc", "2.0"}, {"id", 4}, {"method", base::toStd(name)}},
         -32601,
         QStringLiteral("Method not found: ") + shortName},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.what);
        const HttpAnswer answer = httpRequest("POST", url(c), QByteArray::fromStdString(item.request.dump()),
                                              mcpHeaders(c.port));
        ASSERT_EQ(answer.status, 200);
        EXPECT_LT(answer.body.size(), 1024);
        const base::Json message = base::parseJson(answer.body.mid(21).trimmed());
        EXPECT_EQ(message["error"]["code"], item.code);
        EXPECT_EQ(base::fromStd(message["error"]["message"].get<std::string>()), item.message);
    }
}

} // namespace
} // namespace tavrio::test
