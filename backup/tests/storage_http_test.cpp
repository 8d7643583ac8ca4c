#include "backup/src/service/storage/storage_http.h"
#include "backup/src/service/storage/storage_http_response_parser.h"
#include "backup/src/service/storage/webdav_storage_client.h"
#include "backup/tests/remote_peers.h"
#include "backup/tests/scripted_http_server.h"
#include "base/testing/wait.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace backup;
using namespace backup::test;
using base::test::wait;

namespace {

using Reply = ScriptedHttpServer::Reply;
using Request = ScriptedHttpServer::Request;

struct Parsed
{
    bool ok = true;
    bool done = false;
    bool reusable = false;
    int status = 0;
    QByteArray body;
};

// Feeds `wire` in pieces of `step` bytes, then the close when `closed`.
Parsed parse(const QByteArray &wire, qsizetype step, bool head = false, bool closed = false)
{
    Parsed out;
    StorageHttpResponseParser parser(head, [&](QByteArrayView piece) { out.body.append(piece); });
    for (qsizetype at = 0; at < wire.size() && out.ok; at += step)
        out.ok = parser.feed(QByteArrayView(wire).sliced(at, std::min(step, wire.size() - at)));
    if (out.ok && closed)
        out.ok = parser.finishAtClose();
    out.done = parser.done();
    out.reusable = parser.reusable();
    out.status = parser.status();
    return out;
}

} // namespace

TEST(StorageHttpParserTest, framesTheBodyHoweverTheBytesArrive)
{
    const struct
    {
        const char *name;
        QByteArray wire;
        bool head;
        bool closed;
        int status;
        QByteArray body;
        bool reusable;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, false, 200, "hello", true},
        {"chunked",
         "HTTP/1.1 207 Multi\r\nTransfer-Encoding: chunked\r\n\r\n3;x=y\r\nabc\r\nA\r\n0123456789\r\n0\r\nT: v\r\n\r\n",
         false, false, 207, "abc0123456789", true},
        {"interim", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 0\r\n\r\n", false, false, 201,
         "", true},
        {"head", "HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\n", true, false, 200, "", true},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, false, 204, "", true},
        {"to the close", "HTTP/1.1 200 OK\r\n\r\nall of it", false, true, 200, "all of it", false},
        {"close asked", "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 1\r\n\r\nx", false, false, 200, "x",
         false},
        {"http 1.0", "HTTP/1.0 200 OK\r\nContent-Length: 1\r\n\r\nx", false, false, 200, "x", false},
        {"bare newlines", "HTTP/1.1 404 Not Found\nContent-Length: 2\n\nno", false, false, 404, "no", true},
    };
    for (const auto &c : cases) {
        for (const qsizetype step : {qsizetype(1), qsizetype(3), c.wire.size()}) {
            const Parsed p = parse(c.wire, step, c.head, c.closed);
            EXPECT_TRUE(p.ok && p.done) << c.name << " step " << step;
            EXPECT_EQ(p.status, c.status) << c.name;
            EXPECT_EQ(p.body, c.body) << c.name << " step " << step;
            EXPECT_EQ(p.reusable, c.reusable) << c.name;
        }
    }
    // Bytes after a complete answer: the connection is not trusted again.
    EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nxHTTP", 100).reusable);
}

TEST(StorageHttpParserTest, malformedAnswersFail)
{
    const QByteArray cases[] = {
        "SMTP ready\r\n",
        "HTTP/1.1 abc OK\r\n\r\n",
        "HTTP/1.1 200 OK\r\nno colon\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: -4\r\n\r\n",
        "HTTP/1.1 200 OK\r\nX: " + QByteArray(300 * 1024, 'a'),
    };
    for (const QByteArray &wire : cases)
        EXPECT_FALSE(parse(wire, 7).ok) << wire.left(60).toStdString();
    // A body cut short by the close is no answer.
    EXPECT_FALSE(parse("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", 4, false, true).ok);
}

TEST(StorageHttpTest, requestsShareOneKeptAliveConnection)
{
    ScriptedHttpServer server([](const Request &r) { return Reply{r.method == "GET" ? 200 : 201, "body", {}, false}; });
    server.keepAlive = true;
    WebDAVStorageClient client(server.url(), QString("u"), QString("p"));
    for (int i = 0; i < 5; ++i)
        wait(client.writeFile(QString("f%1.txt").arg(i), "x"));
    EXPECT_EQ(wait(client.readFile("f0.txt")), QByteArray("body"));
    // Another client object of the same server uses the same connection.
    WebDAVStorageClient other(server.url(), std::nullopt, std::nullopt);
    EXPECT_EQ(wait(other.readFile("f1.txt")), QByteArray("body"));
    EXPECT_EQ(server.requests.size(), 7);
    EXPECT_EQ(server.connections, 1);
    EXPECT_EQ(server.requests[0].headers.value("host"), QString("127.0.0.1:%1").arg(server.port()).toUtf8());
    EXPECT_EQ(server.requests[0].headers.value("content-length"), QByteArray("1"));
    EXPECT_FALSE(server.requests[6].headers.contains("authorization"));
}

TEST(StorageHttpTest, aConnectionClosedUnderARequestIsTriedOnceMore)
{
    int drops = 0;
    ScriptedHttpServer server([&](const Request &r) {
        if (r.target == "/drop" && drops-- > 0)
            return Reply{0, {}, {}, false, true};
        return Reply{200, r.target, {}, false};
    });
    server.keepAlive = true;
    WebDAVStorageClient client(server.url(), std::nullopt, std::nullopt);
    EXPECT_EQ(wait(client.readFile("first")), QByteArray("/first"));
    // The kept connection dies as the request arrives: a new one carries it.
    drops = 1;
    EXPECT_EQ(wait(client.readFile("drop")), QByteArray("/drop"));
    EXPECT_EQ(server.connections, 2);
    // On a fresh connection the same is a failure, not a loop.
    drops = 5;
    ScriptedHttpServer fresh([&](const Request &) { return Reply{0, {}, {}, false, true}; });
    WebDAVStorageClient other(fresh.url(), std::nullopt, std::nullopt);
    try {
        wait(other.readFile("drop"));
        ADD_FAILURE();
    } catch (const StorageNetworkError &e) {
        EXPECT_TRUE(e.message().startsWith("网络请求失败（") && e.message().contains("）: GET ")) << e.what();
    }
    EXPECT_EQ(fresh.requests.size(), 1);
}

TEST(StorageHttpTest, uploadsOf64KiBDoNotWaitForDelayedAcknowledgements)
{
    auto *peer = WebDavPeer::instance();
    if (!peer)
        GTEST_SKIP() << "rclone is not installed: no WebDAV server to test against";
    WebDAVStorageClient client(peer->server->baseUrl(), QString("u"), QString("p"));
    const QString root = uniqueName("speed");
    const QByteArray body(64 * 1024, 'x');
    wait(client.writeFile(QString(root + "/up"), body));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 20; ++i)
        wait(client.writeFile(QString(root + "/f%1").arg(i), body));
    // With Nagle's algorithm on, each such PUT waits about 40 ms: 0.8 s or more.
    EXPECT_LT(timer.elapsed(), 600);
}

TEST(StorageHttpTest, tlsServersWithAnUntrustedCertificateAreRefused)
{
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "openssl is not installed: no TLS server to test against";
    QTemporaryDir dir;
    QProcess req;
    req.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", dir.filePath("key.pem"), "-out",
                          dir.filePath("cert.pem"), "-days", "1", "-subj", "/CN=127.0.0.1"});
    ASSERT_TRUE(req.waitForFinished(30000) && req.exitCode() == 0);
    auto server = PeerServer::startOnFreePort("openssl", [&dir](int port) {
        return QStringList{"s_server",
                           "-accept",
                           QString("127.0.0.1:%1").arg(port),
                           "-key",
                           dir.filePath("key.pem"),
                           "-cert",
                           dir.filePath("cert.pem"),
                           "-www",
                           "-quiet"};
    });
    ASSERT_TRUE(server);
    const int port = server->port();
    // A self-signed certificate proves nothing about who answers: no credentials go to it.
    WebDAVStorageClient client(QString("https://127.0.0.1:%1/dav").arg(port), QString("u"), QString("p"));
    try {
        wait(client.readFile("a.txt"));
        ADD_FAILURE();
    } catch (const StorageNetworkError &e) {
        EXPECT_FALSE(e.timedOut());
        EXPECT_TRUE(e.message().startsWith("网络请求失败（") && e.message().contains("）: GET https://127.0.0.1:"))
            << e.what();
    }
}
