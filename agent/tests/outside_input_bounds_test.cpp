/*
 * Sends each reader of outside data more than it accepts, and checks that it refuses, stays small
 * in memory and still works afterwards. Each case is a Row of two closures: flood returns what the
 * reader said, and goesOn runs a normal exchange with the same kind of reader. A node script plays
 * the model and MCP peers, the LAN rows use the fixture's own host and client, and the archive
 * rows write zip files into the temporary home. All rows run in one test on one fixture, so they
 * share the HTTP peer and the LAN link.
 */
#include "agent/src/agent/client/anthropic_chat_client.h"
#include "agent/src/agent/client/ollama_chat_client.h"
#include "agent/src/agent/client/openai_chat_client.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "agent/src/skill/mcp/stdio_mcp_transport.h"
#include "agent/src/skill/mcp/streamable_http_mcp_transport.h"
#include "agent/tests/agent_test_support.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/error.h"
#include "base/testing/resident_memory.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace agent::test {
namespace {

using base::test::wait;

// What the flooding peer pours out (flooding_peer.js): a reader that holds
// it grows by that much and more.
constexpr qint64 kFlood = qint64(2) << 30;
// What a bounded reader may take on its way to the refusal, the network's
// read-ahead of a peer faster than we parse included.
constexpr qint64 kFlatGrowth = qint64(768) << 20;
// The LAN links of this test refuse past this, so the sender holds little.
constexpr qint64 kLanBound = 1 << 20;

// Turns the outcome of a task into text. The marker "<no error>" is compared literally by the MCP
// helpers and rows, so it has to stay the same in all of them.
QString errorOf(QCoro::Task<void> task)
{
    try {
        wait(std::move(task), std::chrono::seconds(60));
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    }
    return QStringLiteral("<no error>");
}

enum class Provider { openAi, anthropic, ollama };

// Writes an archive with libzip, every entry deflated.
void writeArchive(const QString &path, const QList<QPair<QByteArray, QByteArray>> &entries)
{
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr);
    for (const auto &[name, content] : entries) {
        // The last argument, 0, leaves the bytes with the caller. libzip reads them only in
        // zip_close, so the entries have to stay alive and unchanged until then.
        zip_source_t *source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9);
    }
    // The archive is written here and not before. A failed assertion leaves only this function, so
    // the caller goes on with whatever file there is.
    ASSERT_EQ(zip_close(archive), 0);
}

// Every reader of what a peer sends, against a peer of our own on loopback
// that goes past the bound: the reader stops with a clear error (or closes
// the link and says why), memory stays flat, nothing is half stored, and the
// next normal exchange works.
class OutsideInputBoundsTest : public LanLoopbackTest
{
protected:
    // Building a row runs nothing. The closures capture the fixture and do their work when the
    // test calls them, flood first and goesOn after it.
    struct Row
    {
        const char *name;
        // What the refusal says.
        QString refusal;
        // Floods the reader and gives what it answered.
        std::function<QString()> flood;
        // A normal exchange with the same reader after the flood.
        std::function<bool()> goesOn;
    };

    void SetUp() override
    {
        LanLoopbackTest::SetUp();
        _source = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
        // The path is empty when node is not found, and the test then skips.
        _node = QStandardPaths::findExecutable(QStringLiteral("node"));
    }

    void TearDown() override
    {
        // The peer keeps running between rows, so it is ended here, with up to 5 s for the process
        // to go, before the base fixture is taken down.
        if (_httpPeer.state() != QProcess::NotRunning) {
            _httpPeer.kill();
            _httpPeer.waitForFinished(5000);
        }
        LanLoopbackTest::TearDown();
    }

    QString peerScript() const { return _source + QStringLiteral("/agent/tests/fakes/flooding_peer.js"); }

    QUrl httpPeer(const QString &mode)
    {
        // The first use starts the peer, and later rows reuse it and its port. The script prints
        // the port as its first line, which is why this waits for output and not only for the
        // start. If that fails, the port keeps its old value, 0 at first, and the request made
        // with the address fails.
        if (_httpPeer.state() == QProcess::NotRunning) {
            _httpPeer.start(_node, {peerScript(), QStringLiteral("http")});
            if (_httpPeer.waitForStarted(10000) && _httpPeer.waitForReadyRead(10000))
                _httpPort = _httpPeer.readLine().trimmed().toInt();
        }
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(_httpPort).arg(mode));
    }

    // Every provider's path goes below the mode the peer answers in.
    QCoro::Task<LlmResponse> ask(Provider provider, QString mode)
    {
        LlmClientSettings s;
        s.model = QStringLiteral("m");
        s.apiKey = QStringLiteral("sk-test");
        s.baseUrl = httpPeer(mode).toString();
        s.maxTokens = 64;
        s.requestTimeoutMs = 60000;
        const QList<LlmMessage> question{LlmMessage::user(QStringLiteral("问"))};
        switch (provider) {
        case Provider::openAi: {
            OpenAiChatClient client(s, &_network);
            // Awaiting inside the case keeps the local client alive until the reply is complete.
            // Returning its task unawaited would destroy the client under a running request.
            co_return co_await client.streamChat(question, {}, {}, AbortHandle());
        }
        case Provider::anthropic: {
            AnthropicChatClient client(s, &_network);
            co_return co_await client.streamChat(question, {}, {}, AbortHandle());
        }
        case Provider::ollama: {
            OllamaChatClient client(s, &_network);
            co_return co_await client.streamChat(question, {}, {}, AbortHandle());
        }
        }
        co_return LlmResponse{};
    }

    Row modelRow(const char *name, const QString &refusal, Provider provider, const char *mode)
    {
        // Indexed by the value of Provider, so the order has to match the enumerators: openAi 0,
        // anthropic 1, ollama 2. Being static, the table can be read in the closure below without
        // a capture.
        static const char *const normal[] = {"model-ok-openai", "model-ok-anthropic", "model-ok-ollama"};
        return {name, refusal,
                [this, provider, mode] {
            // errorOf takes a task without a result, so this wrapper drops the reply. It gets its
            // values as parameters because those are copied into the coroutine, while captures
            // would live only as long as the lambda object.
            return errorOf([](OutsideInputBoundsTest *t, Provider p, QString m) -> QCoro::Task<void> {
                co_await t->ask(p, m);
            }(this, provider, QLatin1String(mode)));
                },
                [this, provider] {
            return wait(ask(provider, QLatin1String(normal[int(provider)]))).text == QStringLiteral("好");
        }};
    }

    // A stdio server in `mode`, its tools listed.
    QString listStdioTools(const char *mode)
    {
        // The transport is declared before the client that uses it, so it is destroyed after it.
        StdioMcpTransport transport(_node, {peerScript(), QStringLiteral("stdio"), QLatin1String(mode)}, std::nullopt);
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        client.setRequestTimeout(std::chrono::seconds(60));
        QString error = errorOf(client.connect(&transport));
        // The tools are listed only if connecting worked, so the text returned is that of the
        // first failure. The client is closed in either case.
        if (error == QStringLiteral("<no error>"))
            error = errorOf([](McpProtocolClient *c) -> QCoro::Task<void> { co_await c->listTools(); }(&client));
        wait(client.close());
        return error;
    }

    QString listHttpTools(const char *mode)
    {
        StreamableHttpMcpTransport transport(httpPeer(QLatin1String(mode)), {});
        McpProtocolClient client(QStringLiteral("test"), QStringLiteral("1"));
        client.setRequestTimeout(std::chrono::seconds(60));
        QString error = errorOf(client.connect(&transport));
        if (error == QStringLiteral("<no error>"))
            error = errorOf([](McpProtocolClient *c) -> QCoro::Task<void> { co_await c->listTools(); }(&client));
        wait(client.close());
        return error;
    }

    Row stdioRow(const char *name)
    {
        // Both transports are expected to refuse with the same text. The follow-up builds a new
        // transport and client, so it shows that the next connection works, not that the flooded
        // one recovers.
        return {name, QStringLiteral("MCP 服务返回的消息超过上限 16 MiB"), [this] { return listStdioTools("line"); },
                [this] { return listStdioTools("ok") == QStringLiteral("<no error>"); }};
    }

    Row httpRow(const char *name, const char *mode)
    {
        return {name, QStringLiteral("MCP 服务返回的消息超过上限 16 MiB"), [this, mode] { return listHttpTools(mode); },
                [this] { return listHttpTools("ok") == QStringLiteral("<no error>"); }};
    }

    // A message past the bound, one way or the other, closes the link with
    // the reason (in the client's stream or the host's log); the client links
    // again and the next message goes through.
    Row lanRow(const char *name, bool fromHost)
    {
        return {name, QStringLiteral("局域网消息超过上限 1 MiB"),
                [this, fromHost] {
            LanClientServiceImpl &client = *_lanClient;
            // Only messages past this index are read below. The log is shared by both LAN rows,
            // and a reason left by the earlier one would otherwise be taken for this one's.
            const std::size_t before = _lanLog->messages.size();
            // The side that refuses says why; the other may see only the close.
            ConsoleCapture console;
            if (fromHost) {
                LanMessage m = LanMessage::make(LanMessageType::zoltbakSync);
                m.id = newUuid();
                m.topic = QStringLiteral("t");
                // Twice the bound, 2 MiB against 1 MiB, so the content alone is already too large,
                // whatever the message adds around it.
                m.content = QString(kLanBound * 2, u'x');
                host().broadcast(std::move(m));
            } else {
                client.sendBinaryMessage(QByteArray(kLanBound * 2, 'x'));
            }
            QStringList said;
            waitUntil(
                [&] {
                // The text is rebuilt on each poll from the console and from the new stream
                // messages, since the reason can come in either. The link must be seen closed in
                // the same poll; polls come about 5 ms apart, while the client's reconnect delay
                // is 100 ms.
                said = console.lines();
                for (std::size_t i = before; i < _lanLog->messages.size(); ++i)
                    said << _lanLog->messages[i].content.value_or(QString());
                return !client.isConnected() && said.join(u'\n').contains(QStringLiteral("局域网消息超过上限"));
                },
                15000);
            // Returned after a timeout as well, so that a failed row prints what was said instead
            // of the reason.
            return said.join(u'\n');
                },
                [this] {
            // The client has to link again by itself, as nothing here calls connect. Both sides
            // are checked, because a broadcast sent before the host lists the device could miss
            // it.
            if (!waitUntil([&] { return _lanClient->isConnected() && registered(QStringLiteral("dev-a")); }, 15000))
                return false;
            LanMessage m = LanMessage::make(LanMessageType::zoltbakSync);
            m.id = newUuid();
            m.topic = QStringLiteral("t");
            m.content = QStringLiteral("after-the-flood");
            host().broadcast(std::move(m));
            return waitUntil([&] { return _lanLog->hasContent(QStringLiteral("after-the-flood")); }, 15000);
        }};
    }

    // A refused archive leaves the target as it was; a plain one unpacks.
    Row archiveRow(const char *name, const QString &refusal, QList<QPair<QByteArray, QByteArray>> entries)
    {
        return {name, refusal,
                [this, entries] {
            const QString zip = _home->file(QStringLiteral("hostile.zip"));
            writeArchive(zip, entries);
            const QString target = _home->file(QStringLiteral("skills/kept"));
            // The target holds a file of its own before the archive is opened, which gives the
            // listing further down something to compare with.
            QDir().mkpath(target);
            QFile kept(target + QStringLiteral("/SKILL.md"));
            kept.open(QIODevice::WriteOnly);
            kept.write("kept");
            kept.close();
            // Stays as it is when the archive is accepted, and then the row fails because the
            // refusal text is missing.
            QString error = QStringLiteral("<no error>");
            try {
                unpackZip(zip, target);
            } catch (const std::exception &e) {
                error = base::errorMessage(e);
            }
            if (QDir(target).entryList(QDir::Files) != QStringList{QStringLiteral("SKILL.md")})
                error += QStringLiteral("（目标文件夹被改动）");
            return error;
                },
                [this] {
            const QString zip = _home->file(QStringLiteral("plain.zip"));
            // A run of 300 KiB of one letter deflates extremely well too, so this also shows that
            // a small, highly compressible entry is not taken for a bomb.
            writeArchive(zip, {{"SKILL.md", "# 技能\n"}, {"notes.txt", QByteArray(300 * 1024, 'n')}});
            return unpackZip(zip, _home->file(QStringLiteral("skills/plain"))).size() == 1;
        }};
    }

    QString _source;
    QString _node;
    QNetworkAccessManager _network;
    QProcess _httpPeer;
    int _httpPort = 0;
    // Both pointers are null until the test body has connected the client, and the LAN closures
    // dereference them unchecked, so they may run only after that. The fixture does not own the
    // client, and the log belongs to the base class.
    LanClientServiceImpl *_lanClient = nullptr;
    MessageLog *_lanLog = nullptr;
};

TEST_F(OutsideInputBoundsTest, EveryReaderStopsAtItsBoundAndGoesOnWorking)
{
    // Checked before the host starts, so a skipped run opens no port. A script that is not found
    // under the source folder skips the test in the same way.
    if (_node.isEmpty() || !QFileInfo::exists(peerScript()))
        GTEST_SKIP() << "node is not installed";
    LanHostSettings hostSide = hostSettings();
    // The bound is set on the host here and on the client below, because each direction is refused
    // by the side that receives.
    hostSide.maxMessageBytes = kLanBound;
    startHost(hostSide);
    LanClientServiceImpl &client = LanClientServiceImpl::getInstance(QStringLiteral("dev-a"), QStringLiteral("t"));
    LanClientSettings clientSide = clientSettings();
    clientSide.maxMessageBytes = kLanBound;
    client.configure(clientSide);
    // The log is attached before connecting, so that nothing sent early in the link is lost.
    _lanLog = &watch(client);
    wait(client.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    ASSERT_TRUE(waitUntil([&] { return registered(QStringLiteral("dev-a")); }));
    _lanClient = &client;

    // The last argument of the model and HTTP rows is the path that tells the peer what to pour
    // out. For the endless failure body the expected text is only the status, so there the error
    // must get through although its body is never read to the end. The first archive row holds 8
    // MiB of zeros, which deflate shrinks about a thousandfold.
    const std::vector<Row> rows =
        {
            modelRow("model: one event line that never ends", QStringLiteral("模型响应的一行超过上限 16 MiB"),
                     Provider::openAi, "model-line"),
            modelRow("model: a reply that never ends", QStringLiteral("模型回复超过上限 4194304 个字符"),
                     Provider::openAi, "model-reply"),
            modelRow("model: one event of data lines that never ends",
                     QStringLiteral("模型响应的一个事件超过上限 16 MiB"), Provider::anthropic, "model-event"),
            modelRow("model: an ndjson reply that never ends", QStringLiteral("模型回复超过上限 4194304 个字符"),
                     Provider::ollama, "model-ndjson"),
            modelRow("model: a failure whose body never ends", QStringLiteral("HTTP 500"), Provider::openAi,
                     "model-fail"),
            stdioRow("mcp stdio: one line that never ends"),
            httpRow("mcp http: a JSON body that never ends", "json-body"),
            httpRow("mcp http: an event line that never ends", "sse-line"),
            httpRow("mcp http: an event of data lines that never ends", "sse-event"),
            lanRow("lan host: a paired client's message past the bound", false),
            lanRow("lan client: the host's message past the bound", true),
            archiveRow("skill archive: an entry that inflates a thousandfold", QStringLiteral("ZIP 条目压缩比异常"),
                       {{"SKILL.md", "# 技能\n"}, {"bomb.txt", QByteArray(8 << 20, '\0')}}),
            archiveRow(
                "skill archive: more entries than any skill holds", QStringLiteral("ZIP 条目数量 10001 超出上限 10000"),
                [] {
        QList<QPair<QByteArray, QByteArray>> many{{"SKILL.md", "# 技能\n"}};
        // With SKILL.md in front, ten thousand empty files make 10001 entries, one more than the
        // limit named in the refusal.
        for (int i = 0; i < 10'000; ++i)
            many.append({"f/" + QByteArray::number(i), {}});
        return many;
                }()),
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Made anew for each row and before the flood, so that a row is measured by itself.
        base::test::PeakResident peak;
        const QString answer = row.flood();
        // These checks do not stop the loop, so one failing reader does not hide the rows after
        // it, and the trace names the row. The answer is cut to 300 characters because it can hold
        // everything the console said.
        EXPECT_TRUE(answer.contains(row.refusal)) << answer.left(300).toStdString();
        EXPECT_LT(peak.growth(), kFlatGrowth);
        EXPECT_TRUE(row.goesOn());
    }
}

} // namespace
} // namespace agent::test
