/*
 * Tests the web tools without outside network access: the guard that decides which hosts may be
 * contacted, the conversion of bodies to text, the fetch tool and the search tool. Requests go to
 * a fake HTTP server or a small TLS server on loopback, and what these record shows what was
 * really sent. The guard's resolver and loopback allowance, the search page address and Qt's
 * default TLS configuration are global state, so each test that changes one puts it back. The
 * guard normally refuses loopback, so fetch tests first switch on its allowance.
 */
#include "agent/src/agent/tool/builtin/web_address_guard.h"
#include "agent/src/agent/tool/builtin/web_fetch_tool.h"
#include "agent/src/agent/tool/builtin/web_search_tool.h"
#include "agent/src/agent/tool/builtin/web_text.h"
#include "agent/src/agent/tool/builtin/web_tool_settings.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/fakes/fake_llm_server.h"

#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace agent::test {
namespace {

using base::test::wait;
using Reply = FakeLlmServer::Reply;

// Names under .example resolve to the table's addresses; numeric forms go to the system resolver, which needs no DNS.
QCoro::Task<QList<QHostAddress>> tableResolver(QString host)
{
    // Built once on first use. "10.example" looks like the start of a private address but resolves
    // to a public one, while "mixed.example" and "v6.example" pair a public address with an inward
    // one.
    static const QHash<QString, QStringList> table{
        {QStringLiteral("public.example"), {QStringLiteral("93.184.216.34")}},
        {QStringLiteral("10.example"), {QStringLiteral("93.184.216.34")}},
        {QStringLiteral("inward.example"), {QStringLiteral("10.0.0.5")}},
        {QStringLiteral("metadata.example"), {QStringLiteral("169.254.169.254")}},
        {QStringLiteral("mixed.example"), {QStringLiteral("93.184.216.34"), QStringLiteral("127.0.0.1")}},
        {QStringLiteral("v6.example"), {QStringLiteral("2001:4860:4860::8888"), QStringLiteral("fd12::1")}},
    };
    QList<QHostAddress> out;
    if (table.contains(host)) {
        for (const QString &a : table.value(host))
            out << QHostAddress(a);
        co_return out;
    }
    // A host missing from the table reaches the real resolver, so a new name case needs a table
    // entry to stay independent of DNS. The call blocks, which is acceptable in a test.
    co_return QHostInfo::fromName(host).addresses();
}

struct GuardCase
{
    const char *host;
    const char *refusal; // nullptr = allowed
};

// The resolver is static state of the guard, so it is set before each case and reset after it;
// otherwise later tests would resolve names through the table.
class AddressGuardTest : public ::testing::TestWithParam<GuardCase>
{
protected:
    void SetUp() override { WebAddressGuard::setResolverForTesting(&tableResolver); }
    void TearDown() override { WebAddressGuard::resetForTesting(); }
};

// The guard has two refusal texts: this one for loopback addresses and the next for the other
// inward ranges, which include unspecified, link-local and multicast addresses. The fetch tests
// expect the same texts.
const char *const kLocal = "Access to localhost is not allowed";
const char *const kPrivate = "Access to private network addresses is not allowed";

// A verdict is one of two shapes: a refusal with no addresses, or no refusal and at least one
// address to connect to. Both halves are checked, so a refused host cannot hand an address to the
// caller.
TEST_P(AddressGuardTest, RefusesEveryInwardAddress)
{
    const GuardCase c = GetParam();
    const WebAddressGuard::Verdict verdict = wait(WebAddressGuard::check(QString::fromLatin1(c.host)));
    if (c.refusal) {
        // Comparing the optional with a plain string also fails when the optional is empty, so a
        // host that was wrongly allowed is reported here.
        EXPECT_EQ(verdict.refusal, QString::fromLatin1(c.refusal)) << c.host;
        EXPECT_TRUE(verdict.addresses.isEmpty());
    } else {
        EXPECT_FALSE(verdict.refusal) << c.host << ": " << verdict.refusal.value_or(QString()).toStdString();
        EXPECT_FALSE(verdict.addresses.isEmpty()) << c.host;
    }
}

// Several cases spell one address differently: 2130706433 is 127 * 16777216 + 1, and 0177 and 0x7f
// are 127 in octal and hexadecimal. Others sit at range edges: 172.16 to 172.31 and 100.64 to
// 100.127 are refused, while the neighbours 172.15, 172.32 and 100.128 pass. For a name with
// several addresses, one inward address is enough to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Hosts, AddressGuardTest,
    ::testing::Values(GuardCase{"127.0.0.1", kLocal}, GuardCase{"LOCALHOST", kLocal}, GuardCase{"::1", kLocal},
                      GuardCase{"[::1]", kLocal}, GuardCase{"127.0.0.2", kLocal},
                      GuardCase{"2130706433", kLocal}, GuardCase{"0177.0.0.1", kLocal}, GuardCase{"0x7f.1", kLocal},
                      GuardCase{"::ffff:127.0.0.1", kLocal}, GuardCase{"::127.0.0.1", kLocal},
                      GuardCase{"mixed.example", kLocal}, GuardCase{"0.0.0.0", kPrivate}, GuardCase{"::", kPrivate},
                      GuardCase{"10.1.2.3", kPrivate}, GuardCase{"172.16.0.1", kPrivate}, GuardCase{"172.31.255.255", kPrivate},
                      GuardCase{"192.168.1.1", kPrivate}, GuardCase{"169.254.169.254", kPrivate},
                      GuardCase{"metadata.example", kPrivate}, GuardCase{"100.64.0.1", kPrivate},
                      GuardCase{"100.127.255.255", kPrivate}, GuardCase{"224.0.0.1", kPrivate},
                      GuardCase{"::ffff:10.0.0.1", kPrivate}, GuardCase{"::ffff:169.254.169.254", kPrivate},
                      GuardCase{"fd00::1", kPrivate}, GuardCase{"fe80::1", kPrivate}, GuardCase{"ff02::1", kPrivate},
                      GuardCase{"inward.example", kPrivate}, GuardCase{"v6.example", kPrivate},
                      GuardCase{"167772161", kPrivate}, // 10.0.0.1 in decimal
                      GuardCase{"8.8.8.8", nullptr}, GuardCase{"172.15.0.1", nullptr}, GuardCase{"172.32.0.1", nullptr},
                      GuardCase{"100.128.0.1", nullptr}, GuardCase{"2001:4860:4860::8888", nullptr},
                      GuardCase{"public.example", nullptr}, GuardCase{"10.example", nullptr}));

// This check looks at the host text alone and returns at once, with no resolver installed and
// nothing to await. It needs a complete dotted address: "10.example.com" and the three-part
// "192.168.1" pass here.
TEST(AddressGuardLiteralTest, TheLiteralFormsOfTheFirstCheck)
{
    const std::pair<const char *, const char *> cases[] = {
        {"127.0.0.1", kLocal}, {"localhost", kLocal}, {"::1", kLocal}, {"10.1.2.3", kPrivate}, {"172.16.0.1", kPrivate},
        {"172.31.255.255", kPrivate}, {"192.168.1.1", kPrivate}, {"172.15.0.1", nullptr}, {"172.32.0.1", nullptr},
        {"10.example.com", nullptr}, {"192.168.1", nullptr}};
    for (const auto &[host, refusal] : cases) {
        const auto got = WebAddressGuard::_checkSsrf(QString::fromLatin1(host));
        if (refusal)
            EXPECT_EQ(got, QString::fromLatin1(refusal)) << host;
        else
            EXPECT_FALSE(got) << host;
    }
}

// Fixes the text conversions on their own, without a server, so a failure here points at the
// conversion and not at the transfer.
TEST(WebTextTest, HtmlToTextJsonAndTags)
{
    // The head, script, nav and style elements vanish with their content, whatever the case of
    // their tags. Entities are decoded once: "&amp;lt;" becomes "&lt;" and must not go on to "<".
    // Runs of spaces and tabs shrink to one space and several line breaks to one blank line.
    EXPECT_EQ(web_text::_extractHtmlText(QStringLiteral(
                  "<html><HEAD><title>x</title></HEAD><body><SCRIPT type=\"a\">var a = '<p>';\n</script>"
                  "<nav>menu</nav><style>p{}</style><p>A &amp;lt; B</p>\n\n\n<p>C &nbsp; D\t\tE</p></body></html>")),
              QStringLiteral("A &lt; B \n\n C D E"));
    // Keys keep their order from the input, b before a, and non-ASCII text stays readable instead
    // of being escaped. An empty object is printed on one line.
    EXPECT_EQ(web_text::_formatJson(QStringLiteral(R"({"b":1,"a":[1,{"c":"中"}],"e":{}})")),
              QStringLiteral("{\n  \"b\": 1,\n  \"a\": [\n    1,\n    {\n      \"c\": \"中\"\n    }\n  ],\n  \"e\": {}\n}"));
    // Text that does not parse comes back unchanged, so a body wrongly labelled as JSON is still
    // shown.
    EXPECT_EQ(web_text::_formatJson(QStringLiteral("{oops")), QStringLiteral("{oops"));
    EXPECT_EQ(web_text::_stripHtmlTags(QStringLiteral("  <b>Qt</b> &quot;6&quot; &#39;x&#39; ")), QStringLiteral("Qt \"6\" 'x'"));
}

// Runs the fetch tool against the fake server, which listens on loopback and could not be reached
// without the allowance set here. The reset in TearDown also covers the test that turns the
// allowance off midway.
class WebFetchTest : public ::testing::Test
{
protected:
    void SetUp() override { WebAddressGuard::setAllowLoopbackForTesting(true); }
    void TearDown() override { WebAddressGuard::resetForTesting(); }

    // Takes only the port from the server's base URL and builds the rest itself, so a path in the
    // base URL does not end up in front of the test paths.
    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(QUrl(server.baseUrl()).port()); }
    tool::ToolResult fetch(base::Json args) { return wait(tool.execute(std::move(args))); }
    tool::ToolResult get(const QString &path) { return fetch({{"url", QString(root() + path).toStdString()}}); }

    // Wraps the body as a single piece with the given content type, which decides whether the tool
    // treats it as HTML, JSON or plain text.
    static Reply typed(const QByteArray &type, const QByteArray &body, int status = 200)
    {
        return Reply(status, {body}, {{"Content-Type", type}});
    }

    // The handler refers to the fixture and reads its members when a request arrives, not when it
    // is created. That is why big may be declared after the server.
    FakeLlmServer server{[this](const FakeLlmServer::Request &r) { return route(r); }};
    WebFetchTool tool;
    // A member and not a constant, so a test can change what /big serves between two requests.
    QByteArray big = QByteArray(60000, 'x');

    // Maps each request path to a fixed reply. An unknown path answers 500, so a mistyped path in
    // a test shows up as an error and not as an empty success.
    Reply route(const FakeLlmServer::Request &r)
    {
        const QByteArray path = r.target;
        if (path == "/page")
            return typed("text/html; charset=utf-8", "<html><head><title>t</title></head><body><h1>标题</h1><script>x()</script><p>正文</p></body></html>");
        if (path == "/json")
            return typed("application/json", R"({"z":1,"a":"中"})");
        if (path == "/badjson")
            return typed("application/json", "{not json");
        if (path == "/big")
            return typed("text/plain", big);
        if (path == "/empty")
            return typed("text/plain", "");
        if (path == "/missing")
            return typed("text/plain", "nope", 404);
        // Returns what the server received, joined by single spaces. A header that was not sent is
        // an empty string and leaves two spaces in a row.
        if (path == "/echo")
            return typed("text/plain", r.method + " " + r.headers.value("content-type") + " " + r.headers.value("user-agent") + " "
                                           + r.headers.value("x-k") + " " + r.headers.value("host") + " " + r.body);
        if (path == "/to-private")
            return Reply(302, {}, {{"Location", "http://10.0.0.1/admin"}, {"Content-Type", "text/plain"}});
        if (path == "/to-metadata")
            return Reply(301, {}, {{"Location", "http://169.254.169.254/latest/meta-data"}, {"Content-Type", "text/plain"}});
        if (path == "/to-file")
            return Reply(302, {}, {{"Location", "file:///etc/passwd"}, {"Content-Type", "text/plain"}});
        // The relative location makes the client resolve it against the URL of the request.
        if (path == "/to-page")
            return Reply(307, {}, {{"Location", "/page"}, {"Content-Type", "text/plain"}});
        // The number comes from the count of recorded requests, so the target keeps changing. A
        // client cannot end the chain by spotting a repeated URL; it has to count redirects.
        if (path.startsWith("/loop"))
            return Reply(302, {}, {{"Location", "/loop" + QByteArray::number(server.requests.size())}, {"Content-Type", "text/plain"}});
        return typed("text/plain", "?", 500);
    }
};

TEST_F(WebFetchTest, BodiesMadeReadable)
{
    // The title is missing because it belongs to the head, and the script is dropped as well,
    // which leaves the heading and the paragraph.
    EXPECT_EQ(get(QStringLiteral("/page")).content, QStringLiteral("标题 正文"));
    EXPECT_EQ(get(QStringLiteral("/json")).content, QStringLiteral("{\n  \"z\": 1,\n  \"a\": \"中\"\n}"));
    EXPECT_EQ(get(QStringLiteral("/badjson")).content, QStringLiteral("{not json"));
    const auto empty = get(QStringLiteral("/empty"));
    EXPECT_FALSE(empty.isError);
    // An empty body is no error, but the model gets a sentence naming the URL in place of empty
    // content.
    EXPECT_EQ(empty.content, QStringLiteral("Empty response from ") + root() + QStringLiteral("/empty"));

    const auto cut = get(QStringLiteral("/big"));
    EXPECT_FALSE(cut.isError);
    // Without max_bytes the text is cut at 51200 characters, which is 50 * 1024. The note after it
    // gives the full length, 60000, so the reader knows how much is missing.
    EXPECT_EQ(cut.content, QString(51200, u'x') + QStringLiteral("\n\n[Response truncated, total 60000 characters]"));
    const auto small = fetch({{"url", QString(root() + "/big").toStdString()}, {"max_bytes", 10}});
    EXPECT_EQ(small.content, QStringLiteral("xxxxxxxxxx\n\n[Response truncated, total 60000 characters]"));
    // 3 * 1024 * 1024 is 3145728, far over the display limit, and the note must still state the
    // full length. Only sizes are compared, which keeps a failure from printing the whole text.
    big = QByteArray(3 * 1024 * 1024, 'y');
    EXPECT_EQ(get(QStringLiteral("/big")).content.size(), 51200 + QStringLiteral("\n\n[Response truncated, total 3145728 characters]").size());
}

TEST_F(WebFetchTest, RequestCarriesMethodHeadersAndBody)
{
    // The method is sent in upper case, and a body without an explicit content type goes out as
    // JSON. The caller's lower-case "user-agent" replaces the default one instead of being added
    // next to it.
    const auto posted = fetch({{"url", QString(root() + "/echo").toStdString()}, {"method", "post"}, {"body", "{\"a\":1}"},
                               {"headers", {{"X-K", "v"}, {"user-agent", "probe/1"}}}});
    EXPECT_EQ(posted.content, QStringLiteral("POST application/json probe/1 v 127.0.0.1:%1 {\"a\":1}").arg(QUrl(root()).port()));
    const auto plain = get(QStringLiteral("/echo"));
    // The doubled spaces stand for the absent content type and X-K header, and the trailing space
    // for the empty body.
    EXPECT_EQ(plain.content, QStringLiteral("GET  Mozilla/5.0 (compatible; DodaVerod/1.0)  127.0.0.1:%1 ").arg(QUrl(root()).port()));
    EXPECT_THROW(fetch({{"url", "http://x/"}, {"headers", "a"}}), TypeError);
    EXPECT_THROW(fetch({{"url", "http://x/"}, {"timeout", "5"}}), TypeError);
}

// The guard and the scheme check apply to every redirect target, not just to the first URL, so a
// public page cannot lead the client to a private address or a local file.
TEST_F(WebFetchTest, FailuresAndRefusedRedirects)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/missing"), QStringLiteral("Request failed: HTTP 404")},
        {QStringLiteral("/to-private"), QString::fromLatin1(kPrivate)},
        {QStringLiteral("/to-metadata"), QString::fromLatin1(kPrivate)},
        {QStringLiteral("/to-file"), QStringLiteral("Only HTTP and HTTPS protocols are allowed. Got: file")},
    };
    for (const auto &[path, text] : cases) {
        const auto r = get(path);
        EXPECT_TRUE(r.isError) << path.toStdString();
        EXPECT_EQ(r.content, text);
    }
    // The refused targets were never requested: only the fixture saw requests.
    for (const auto &request : server.requests)
        EXPECT_FALSE(request.target.contains("admin") || request.target.contains("meta-data"));

    EXPECT_EQ(get(QStringLiteral("/to-page")).content, QStringLiteral("标题 正文"));
    // The cases above already left requests behind, so the redirect limit is measured as a
    // difference.
    const int before = server.requests.size();
    const auto loop = get(QStringLiteral("/loop"));
    EXPECT_TRUE(loop.isError);
    EXPECT_TRUE(loop.content.startsWith(QStringLiteral("Request failed: "))) << loop.content.toStdString();
    EXPECT_EQ(server.requests.size() - before, 6); // the first request and five redirects

    // An address without a scheme gives an empty name after "Got: ". A URL that cannot be parsed
    // is quoted back as it was typed.
    const std::pair<base::Json, QString> inputs[] = {
        {base::Json::object(), QStringLiteral("url is required")},
        {{{"url", "ftp://example.org/f"}}, QStringLiteral("Only HTTP and HTTPS protocols are allowed. Got: ftp")},
        {{{"url", "example.org"}}, QStringLiteral("Only HTTP and HTTPS protocols are allowed. Got: ")},
        {{{"url", "http://exa mple.org/"}}, QStringLiteral("Invalid URL: http://exa mple.org/")},
    };
    for (const auto &[args, text] : inputs)
        EXPECT_EQ(fetch(args).content, text);
}

TEST_F(WebFetchTest, LoopbackIsRefusedWithoutTheTestHook)
{
    // Undoes what SetUp switched on, so the guard behaves as it does outside tests.
    WebAddressGuard::setAllowLoopbackForTesting(false);
    const int before = server.requests.size();
    EXPECT_EQ(get(QStringLiteral("/page")).content, QString::fromLatin1(kLocal));
    EXPECT_EQ(fetch({{"url", QStringLiteral("http://[::ffff:127.0.0.1]:%1/page").arg(QUrl(root()).port()).toStdString()}}).content,
              QString::fromLatin1(kLocal));
    EXPECT_EQ(fetch({{"url", QStringLiteral("http://2130706433:%1/page").arg(QUrl(root()).port()).toStdString()}}).content,
              QString::fromLatin1(kLocal));
    // No new request reached the server, which shows that the refusal comes before the connection
    // and not after a reply.
    EXPECT_EQ(server.requests.size(), before);
}

// A TLS peer on loopback with a certificate for a name: the guarded client
// connects to the checked address yet verifies the certificate and sends the
// Host header for the name in the URL.
class TlsPeer
{
public:
    // Creates a certificate for the name, installs it and starts listening. It returns false when
    // openssl or TLS support is absent or any step fails, and the test then skips.
    bool start(const QString &name)
    {
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty() || !QSslSocket::supportsSsl())
            return false;
        QProcess p;
        // Makes a self-signed certificate valid for one day. The name is also set as a subject
        // alternative name, which is where TLS clients look for host names, and "-nodes" leaves
        // the key without a passphrase so that it can be loaded directly.
        p.start(openssl, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=" + name, "-addext",
                          "subjectAltName=DNS:" + name, "-keyout", dir.filePath("k.pem"), "-out", dir.filePath("c.pem")});
        // Also covers a process that never started, since waitForFinished returns false then.
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return false;
        QFile c(dir.filePath("c.pem")), k(dir.filePath("k.pem"));
        if (!c.open(QIODevice::ReadOnly) || !k.open(QIODevice::ReadOnly))
            return false;
        // Kept as a member because the test must add this very certificate to the ones the client
        // accepts.
        cert = QSslCertificate(c.readAll());
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(cert);
        conf.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
        // Concerns client certificates only: the server does not ask for one. The client's check
        // of the server is unaffected.
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(conf);
        QObject::connect(&server, &QSslServer::pendingConnectionAvailable, &server, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // Peeking leaves the bytes in the buffer, so each readyRead sees the request
                    // from its start. Until the blank line that ends the headers has arrived, the
                    // handler returns and waits for more.
                    const QByteArray head = socket->peek(65536);
                    if (!head.contains("\r\n\r\n"))
                        return;
                    QByteArray host;
                    // Splitting at the line feed leaves a carriage return at the end of each line,
                    // which trimmed removes. "Host: a:1" becomes "a:1", with the port kept.
                    for (const QByteArray &line : head.split('\n')) {
                        if (line.toLower().startsWith("host:"))
                            host = line.mid(5).trimmed();
                    }
                    const QByteArray body = "host=" + host;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes the connection only after the pending reply has been written.
                    socket->disconnectFromHost();
                });
            }
        });
        // Port 0 lets the system choose a free port, which the test reads back through serverPort.
        return server.listen(QHostAddress::LocalHost, 0);
    }
    // Holds the key and certificate files and deletes them with the peer.
    QTemporaryDir dir;
    QSslServer server;
    QSslCertificate cert;
};

TEST(WebFetchTlsTest, VerifiesTheNameWhileConnectingToTheCheckedAddress)
{
    TlsPeer peer;
    if (!peer.start(QStringLiteral("public.example")))
        GTEST_SKIP() << "openssl or TLS support is absent";
    // Kept so that the process-wide default can be put back at the end.
    const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = before;
    // With the self-signed certificate accepted as an authority, the second request can no longer
    // fail for lack of trust, which leaves the name as the reason.
    trusting.addCaCertificate(peer.cert);
    QSslConfiguration::setDefaultConfiguration(trusting);
    WebAddressGuard::setAllowLoopbackForTesting(true);
    // Both names lead to the same peer on loopback, so the two requests differ only in the name.
    // Any other host resolves to nothing.
    WebAddressGuard::setResolverForTesting([](QString host) -> QCoro::Task<QList<QHostAddress>> {
        co_return host == QLatin1String("public.example") || host == QLatin1String("other.example")
            ? QList<QHostAddress>{QHostAddress::LocalHost}
            : QList<QHostAddress>{};
    });
    const int port = peer.server.serverPort();
    WebFetchTool tool;
    const auto ok = wait(tool.execute({{"url", QStringLiteral("https://public.example:%1/x").arg(port).toStdString()}}));
    const auto wrongName = wait(tool.execute({{"url", QStringLiteral("https://other.example:%1/x").arg(port).toStdString()}}));
    // The global settings are restored before the checks, so a failing check cannot carry them
    // into other tests.
    WebAddressGuard::resetForTesting();
    QSslConfiguration::setDefaultConfiguration(before);
    EXPECT_FALSE(ok.isError) << ok.content.toStdString();
    // The peer echoes the Host header: the name and port from the URL, not the loopback address
    // that was connected to.
    EXPECT_EQ(ok.content, QStringLiteral("host=public.example:%1").arg(port));
    // The certificate covers public.example alone, so the same peer under other.example must fail
    // verification.
    EXPECT_TRUE(wrongName.isError);
    EXPECT_TRUE(wrongName.content.startsWith(QStringLiteral("Request failed: "))) << wrongName.content.toStdString();
}

TEST(WebSearchTest, PostsTheFormAndParsesTheLitePage)
{
    // Builds ten results in the shape the parser expects. Each row first holds a link without the
    // result-link class, which must be ignored, then the real one in an upper-case tag. The second
    // result has an empty title.
    QByteArray page = "<html><body><table>";
    for (int i = 1; i <= 10; ++i) {
        const QByteArray title = i == 2 ? QByteArray() : QByteArray("<b>Result</b> " + QByteArray::number(i) + " &amp; more");
        page += "<tr><td><a rel=\"nofollow\" href=\"https://r" + QByteArray::number(i) + ".example/?a=1&amp;b=2\" class='x'></a>"
                "<A class=\"result-link\" href=\"https://r" + QByteArray::number(i) + ".example/\">" + title + "</A></td></tr>\n"
                "<tr><td class=\"result-snippet\">Snippet\n<b>" + QByteArray::number(i) + "</b></td></tr>\n";
    }
    page += "</table></body></html>";
    FakeLlmServer server([&](const FakeLlmServer::Request &) { return Reply(200, {page}, {{"Content-Type", "text/html"}}); });
    WebToolSettings::setSearchPageUrl(QStringLiteral("http://127.0.0.1:%1/lite/").arg(QUrl(server.baseUrl()).port()));
    WebSearchTool tool;
    const auto r = wait(tool.execute({{"query", "你好 world"}, {"max_results", 3}}));
    // Reset before the ASSERT below, which leaves the function on failure and would otherwise keep
    // the search pointed at this server.
    WebToolSettings::resetForTesting();
    ASSERT_FALSE(r.isError) << r.content.toStdString();
    // The limit of 3 covers the first three links, and the second of them is then dropped for its
    // empty title, so two results remain and are numbered 1 and 2. The third result still has its
    // own snippet, so dropping one does not shift the pairing.
    EXPECT_EQ(r.content, QStringLiteral("Search results for \"你好 world\":\n\n"
                                        "1. **Result 1 & more**\n   URL: https://r1.example/\n   Snippet\n1\n\n"
                                        "2. **Result 3 & more**\n   URL: https://r3.example/\n   Snippet\n3"));
    // ASSERT, because the next line takes the first request by index.
    ASSERT_EQ(server.requests.size(), 1);
    const auto &request = server.requests[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/lite/");
    // The query is sent as percent-encoded UTF-8, and its space becomes %20 and not a plus sign.
    EXPECT_EQ(request.body, "q=%E4%BD%A0%E5%A5%BD%20world&kl=wt-wt");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.headers.value("accept"), "text/html,application/xhtml+xml");
    EXPECT_TRUE(request.headers.value("user-agent").startsWith("Mozilla/5.0 (Windows NT 10.0"));
    // Confirms that the reset brought back the built-in search page.
    EXPECT_EQ(WebToolSettings::searchPageUrl(), QStringLiteral("https://lite.duckduckgo.com/lite/"));

    EXPECT_TRUE(WebSearchTool::_parseDuckDuckGoResults(QString::fromUtf8(page), 0).isEmpty());
    // A limit above the number of links returns all ten except the one without a title, hence 9.
    EXPECT_EQ(WebSearchTool::_parseDuckDuckGoResults(QString::fromUtf8(page), 100).size(), 9);
    EXPECT_EQ(wait(tool.execute(base::Json::object())).content, QStringLiteral("query is required"));
}

// A page without results is a normal answer, while an HTTP failure is an error that names the
// status.
TEST(WebSearchTest, FailuresAndNoResults)
{
    FakeLlmServer server([](const FakeLlmServer::Request &r) {
        return r.target == "/down" ? Reply(503, {"x"}, {{"Content-Type", "text/plain"}})
                                   : Reply(200, {"<html>nothing</html>"}, {{"Content-Type", "text/html"}});
    });
    const QString root = QStringLiteral("http://127.0.0.1:%1").arg(QUrl(server.baseUrl()).port());
    WebSearchTool tool;
    WebToolSettings::setSearchPageUrl(root + QStringLiteral("/lite/"));
    const auto none = wait(tool.execute({{"query", "q"}}));
    // The same tool object is used again, so the address must be read on each call and not stored
    // when the tool is created.
    WebToolSettings::setSearchPageUrl(root + QStringLiteral("/down"));
    const auto down = wait(tool.execute({{"query", "q"}}));
    WebToolSettings::resetForTesting();
    EXPECT_FALSE(none.isError);
    EXPECT_EQ(none.content, QStringLiteral("No search results found for: q"));
    EXPECT_TRUE(down.isError);
    EXPECT_EQ(down.content, QStringLiteral("Search failed: HTTP 503"));
}

} // namespace
} // namespace agent::test
