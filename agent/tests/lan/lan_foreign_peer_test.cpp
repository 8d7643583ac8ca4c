#include "agent/tests/lan/lan_test_support.h"

#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/entity/binary_chunk_frame.h"
#include "agent/src/lan/lan_security.h"

#include "base/testing/wait.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QUrl>
#include <QWebSocket>

using namespace agent;
using namespace agent::test;

namespace {

// The result of one curl run. The code stays 0 when no HTTP answer came, because curl then prints
// 000 as the status.
struct CurlAnswer
{
    int code = 0;
    QByteArray headers;
    QByteArray body;

    // Finds a header in the raw dump and returns the first match, or an empty value if there is
    // none. The name must be given in lower case, since only the dumped side is lowered. The
    // status line has no colon and is passed over, and trimming removes the carriage return that
    // splitting at the newline leaves: "Content-Range: bytes 2-4/10\r" gives "bytes 2-4/10".
    QByteArray header(const QByteArray &name) const
    {
        for (const QByteArray &line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name)
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

class LanHttpRoutesTest : public LanLoopbackTest
{
protected:
    void SetUp() override
    {
        LanLoopbackTest::SetUp();
        // Skipping in SetUp keeps the test body from running, so nothing later has to cope with a
        // host that was not started.
        if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty())
            GTEST_SKIP() << "curl is not installed (scripts/deps/agent.txt lists it)";
        LanHostSettings s = hostSettings();
        // Small enough for an upload of 2000 bytes to pass the limit, while the short bodies in
        // the other tests stay well within it.
        s.maxUploadBytes = 1000;
        startHost(s);
        _tenBytes = _home->file(QStringLiteral("ten.bin"));
        writeFile(_tenBytes, "0123456789");
    }

    // The ASSERT inside needs a function that returns void and leaves only this function when it
    // fails. The file closes as it goes out of scope, so the data is on disk when the call
    // returns.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QString url(const QString &pathAndQuery)
    {
        // The slash is added here, so callers pass the route without a leading one.
        return QStringLiteral("https://127.0.0.1:") + QString::number(host().hostPort()) + u'/' + pathAndQuery;
    }

    // curl is a foreign client: -k, since it has no way to pin our self-signed certificate.
    CurlAnswer curl(QStringList args)
    {
        const QString headerFile = _home->file(QStringLiteral("h.txt"));
        const QString bodyFile = _home->file(QStringLiteral("b.bin"));
        // Leftovers from the previous run are removed. An answer for which curl writes no body
        // file would otherwise be read as the body of the call before.
        QFile::remove(headerFile);
        QFile::remove(bodyFile);
        QProcess p;
        // Headers and body go to files and standard output carries nothing but the status code,
        // which is why it can be parsed as a number below. The limit of 10 s for curl is shorter
        // than the 15 s wait, so curl gives up first and the process has ended when its output is
        // read.
        args = QStringList{QStringLiteral("-s"),         QStringLiteral("-k"),
                           QStringLiteral("--max-time"), QStringLiteral("10"),
                           QStringLiteral("-D"),         headerFile,
                           QStringLiteral("-o"),         bodyFile,
                           QStringLiteral("-w"),         QStringLiteral("%{http_code}")}
               + args;
        p.start(QStringLiteral("curl"), args);
        EXPECT_TRUE(waitUntil([&] { return p.state() == QProcess::NotRunning; }, 15000));
        CurlAnswer a;
        a.code = p.readAllStandardOutput().toInt();
        QFile h(headerFile);
        if (h.open(QIODevice::ReadOnly))
            a.headers = h.readAll();
        QFile b(bodyFile);
        if (b.open(QIODevice::ReadOnly))
            a.body = b.readAll();
        return a;
    }

    // Issues a new ticket on each call, since a ticket opens the route only once.
    QString downloadToken() { return FileTransferTokenManager::generateDownloadToken(_tenBytes).token; }

    QString _tenBytes;
};

} // namespace

TEST_F(LanHttpRoutesTest, FileDownloadRanges)
{
    // One request and its expected answer. A null range means that no Range header is sent.
    struct Case
    {
        const char *range;
        int code;
        QByteArray contentRange;
        QByteArray body;
    };
    // The file has ten bytes, at offsets 0 to 9, and both ends of a range are included, so "2-4"
    // yields the three bytes "234". An end past offset 9 is answered with 416 and the total size.
    // The form "-5" is not treated as a range, and the whole file comes with 200.
    const Case cases[] = {
        {"bytes=0-", 206, "bytes 0-9/10", "0123456789"},
        {"bytes=2-4", 206, "bytes 2-4/10", "234"},
        {"bytes=5-20", 416, "bytes */10", ""},
        {"bytes=-5", 200, "", "0123456789"},
        {nullptr, 200, "", "0123456789"},
    };
    for (const Case &c : cases) {
        QStringList args{url(QStringLiteral("file-download?token=") + downloadToken())};
        if (c.range)
            args << QStringLiteral("-H") << QStringLiteral("Range: ") + QString::fromLatin1(c.range);
        CurlAnswer a = curl(args);
        EXPECT_EQ(a.code, c.code) << (c.range ? c.range : "none");
        EXPECT_EQ(a.header("content-range"), c.contentRange) << (c.range ? c.range : "none");
        EXPECT_EQ(a.body, c.body) << (c.range ? c.range : "none");
        if (c.code == 206)
            EXPECT_EQ(a.header("content-length").toLongLong(), c.body.size());
        // A 416 answer carries no file, so the name under which to save it is checked only for the
        // others.
        if (c.code != 416)
            EXPECT_EQ(a.header("content-disposition"), QByteArray("attachment; filename=\"ten.bin\""));
    }
}

TEST_F(LanHttpRoutesTest, TicketsAreSingleUseAndRequired)
{
    const QString token = downloadToken();
    EXPECT_EQ(curl({url(QStringLiteral("file-download?token=") + token)}).code, 200);
    // The same ticket again gives 403, while a request with no ticket at all gives 400, so a
    // client can tell a used ticket from a malformed request.
    CurlAnswer reused = curl({url(QStringLiteral("file-download?token=") + token)});
    EXPECT_EQ(reused.code, 403);
    EXPECT_EQ(reused.body, QByteArray("Invalid or expired token"));
    CurlAnswer none = curl({url(QStringLiteral("file-download"))});
    EXPECT_EQ(none.code, 400);
    EXPECT_EQ(none.body, QByteArray("Missing token"));

    // A download ticket shown to file-upload is refused and gone.
    const QString misused = downloadToken();
    EXPECT_EQ(curl({QStringLiteral("--data-binary"), QStringLiteral("x"),
                    url(QStringLiteral("file-upload?token=") + misused)})
                  .code,
              403);
    EXPECT_EQ(curl({url(QStringLiteral("file-download?token=") + misused)}).code, 403);

    // The cache routes: no ticket, a wrong one, a reused one.
    auto writer = host().fileCache().beginStore(QStringLiteral("a\"b\r\nc.txt"));
    writer->write("cached");
    const QString fileId = writer->finish().fileId;
    // Knowing the id of a cached file is not enough to fetch it; the route wants a ticket as well.
    EXPECT_EQ(curl({url(QStringLiteral("download?fileId=") + fileId)}).code, 403);
    const QString ticket =
        FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheDownload, fileId).token;
    CurlAnswer cached = curl({url(QStringLiteral("download?fileId=") + fileId + QStringLiteral("&ticket=") + ticket)});
    EXPECT_EQ(cached.code, 200);
    EXPECT_EQ(cached.body, QByteArray("cached"));
    // The plain name drops the quote, the carriage return and the line feed, giving "abc.txt". The
    // extended form keeps them percent-encoded as %22, %0D and %0A, so the full name is not lost.
    EXPECT_EQ(cached.header("content-disposition"),
              QByteArray("attachment; filename=\"abc.txt\"; filename*=UTF-8''a%22b%0D%0Ac.txt"));
    EXPECT_EQ(curl({url(QStringLiteral("download?fileId=") + fileId + QStringLiteral("&ticket=") + ticket)}).code, 403);
    // A cache ticket is bound to the id it was issued for. This one is unused and of the right
    // kind, but names another file.
    const QString forOther = FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheDownload,
                                                                          QStringLiteral("x"))
                                 .token;
    EXPECT_EQ(curl({url(QStringLiteral("download?fileId=") + fileId + QStringLiteral("&ticket=") + forOther)}).code,
              403);
    EXPECT_EQ(curl({QStringLiteral("--data-binary"), QStringLiteral("x"), url(QStringLiteral("upload"))}).code, 403);
}

TEST_F(LanHttpRoutesTest, UploadsRespectOverwriteSizeAndRoutes)
{
    const QString existing = _home->file(QStringLiteral("sub/keep.txt"));
    QDir().mkpath(QFileInfo(existing).absolutePath());
    writeFile(existing, "old");
    // The ticket, not the request, decides whether an existing file may be replaced. Without that
    // right the host answers 409 and leaves the old content as it was.
    const QString noOverwrite = FileTransferTokenManager::generateUploadToken(existing, false).token;
    CurlAnswer conflict = curl({QStringLiteral("--data-binary"), QStringLiteral("new"),
                                url(QStringLiteral("file-upload?token=") + noOverwrite)});
    EXPECT_EQ(conflict.code, 409);
    QFile kept(existing);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();

    // The folder "made" does not exist yet, so a successful upload also shows that missing parent
    // folders are created.
    const QString target = _home->file(QStringLiteral("made/new.txt"));
    const QString ok = FileTransferTokenManager::generateUploadToken(target, false).token;
    CurlAnswer written = curl(
        {QStringLiteral("--data-binary"), QStringLiteral("hello"), url(QStringLiteral("file-upload?token=") + ok)});
    EXPECT_EQ(written.code, 200);
    base::Json answer = base::parseJson(written.body);
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["bytesWritten"], 5);

    // Overwriting is allowed here and the target does not exist, so the refusal can come only from
    // the size, 2000 bytes against a limit of 1000. No partial file may remain.
    const QString big =
        FileTransferTokenManager::generateUploadToken(_home->file(QStringLiteral("big.bin")), true).token;
    EXPECT_EQ(
        curl({QStringLiteral("--data-binary"), QString(2000, u'z'), url(QStringLiteral("file-upload?token=") + big)})
            .code,
        413);
    EXPECT_FALSE(QFileInfo::exists(_home->file(QStringLiteral("big.bin"))));

    CurlAnswer missing = curl({url(QStringLiteral("nowhere"))});
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.body, QByteArray("Not found"));
    // The device list is for paired links only.
    CurlAnswer online = curl({url(QStringLiteral("api/devices/online"))});
    EXPECT_EQ(online.code, 403);
}

TEST_F(LanLoopbackTest, AForeignWebSocketPeerGetsNothingThroughWithoutThePairingProof)
{
    const QString source = qEnvironmentVariable("TAVRIO_SOURCE_DIR");
    const QString script = source + QStringLiteral("/agent/tests/lan/ws_foreign_client.js");
    // The script needs both the node program and the ws package from the source tree. Where either
    // is absent the test is skipped rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
        || !QFileInfo::exists(source + QStringLiteral("/node_modules/ws/package.json")))
        GTEST_SKIP() << "node or the npm package ws is missing (run scripts/install-deps.sh)";
    startHost(hostSettings());
    LanClientServiceImpl &a = connectedClient(QStringLiteral("dev-a"));
    MessageLog &logA = watch(a);
    int chunks = 0;
    QObject::connect(&a, &LanClientServiceImpl::binaryChunkReceived, &_context,
                     [&](const BinaryChunkEvent &) { ++chunks; });
    // Remembers how far the host's log had come, so the loop at the end looks only at what was
    // logged once the foreign peer started.
    const std::size_t hostBefore = _hostLog.messages.size();

    QProcess node;
    node.start(QStringLiteral("node"), {script, QStringLiteral("wss://127.0.0.1:") + QString::number(host().hostPort())
                                                    + QStringLiteral("/ws")});
    ASSERT_TRUE(waitUntil([&] { return node.state() == QProcess::NotRunning; }, 15000));
    const QString out = QString::fromUtf8(node.readAllStandardOutput());
    // The script's output must show the whole course: it was asked to identify itself, it failed
    // to do so, and its link was closed.
    EXPECT_TRUE(out.contains(QStringLiteral("\"content\":\"request_info\""))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("auth:failed"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("closed:"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("dev-a\",\"name")));
    // The checks that follow are for things that must not arrive, so anything wrongly relayed gets
    // a moment to show up first.
    settle(100);
    EXPECT_EQ(chunks, 0);
    EXPECT_EQ(logA.countOfType(LanMessageType::toolCallStart), 0);
    EXPECT_EQ(logA.countOfType(LanMessageType::rpcRequest), 0);
    EXPECT_FALSE(logA.hasContent(QStringLiteral("kicked:duplicate_login")));
    EXPECT_TRUE(a.isConnected());
    EXPECT_TRUE(host().isRunning());
    for (std::size_t i = hostBefore; i < _hostLog.messages.size(); ++i)
        EXPECT_NE(_hostLog.messages[i].content, QStringLiteral("foreign-before-registration"));
}

namespace agent::test {
namespace {

// Wrong pairing proofs from one address lock that address out for a while;
// the right secret from there is refused until the lockout ends, then pairs.
TEST_F(LanLoopbackTest, WrongPairingProofsLockTheirAddressOutForAWhile)
{
    LanHostSettings settings = hostSettings();
    settings.maxPairingFailures = 2;
    settings.pairingLockoutMs = 1500;
    startHost(settings);
    LanClientSettings wrong = clientSettings();
    wrong.pairingSecret = QByteArray("not the secret");
    wrong.reconnectDelayMs = 50;
    LanClientServiceImpl &guesser = LanClientServiceImpl::getInstance(QStringLiteral("dev-guess"), QStringLiteral("t"));
    guesser.configure(wrong);
    // Two rounds, as many as the host allows to fail. connect() can succeed with a wrong secret,
    // because the proof is judged afterwards; the pause leaves time for that refusal, and the
    // disconnect makes the next round a fresh attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        base::test::wait(guesser.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        settle(300);
        base::test::wait(guesser.disconnect());
    }
    EXPECT_FALSE(registered(QStringLiteral("dev-guess")));

    // Starts after the last failure, which may lie about 300 ms back because of the pause above.
    // On this timer the lockout of 1500 ms can therefore end from roughly 1200 ms on, which is why
    // the checks below use 1200 and 1000 instead of 1500.
    QElapsedTimer locked;
    locked.start();
    // Another device id with the right secret. A refusal now shows that the lock applies to the
    // address and not to the id that failed.
    LanClientServiceImpl &right = LanClientServiceImpl::getInstance(QStringLiteral("dev-right"), QStringLiteral("t"));
    right.configure(clientSettings());
    // One attempt, judged by whether the host lists the device afterwards. Neither a connect that
    // returns nor one that throws settles the matter.
    const auto tryConnect = [&] {
        try {
            base::test::wait(right.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        } catch (const std::exception &) {
            // The locked address gets its link closed at once.
        }
        settle(100);
        return registered(QStringLiteral("dev-right"));
    };
    const bool early = tryConnect();
    // The early refusal is checked only if the whole attempt ended inside the lockout. On a slow
    // machine it may have run past the end, and a success would then be legitimate.
    if (locked.elapsed() < 1200)
        EXPECT_FALSE(early) << "refused while the address is locked";
    // Once the lockout ends the right secret pairs.
    bool paired = early;
    while (!paired && locked.elapsed() < 8000)
        paired = tryConnect();
    EXPECT_TRUE(paired);
    EXPECT_GE(locked.elapsed(), 1000) << "not before the lockout ran out";
}

// A link opened before its address was locked cannot go on answering the
// challenge: even the right proof on it is refused until the lockout ends.
TEST_F(LanLoopbackTest, ALinkOpenedBeforeTheLockoutCannotAnswerDuringIt)
{
    LanHostSettings settings = hostSettings();
    settings.maxPairingFailures = 2;
    // A whole minute, far longer than the steps below should take, so the late answer falls inside
    // the lockout.
    settings.pairingLockoutMs = 60'000;
    startHost(settings);

    // Open, challenged, not yet answered.
    QWebSocket early;
    QString nonce;
    bool closed = false;
    // The challenge is a clientInfo message with the nonce in its fileHash field. The first nonce
    // is kept, and later messages do not replace it.
    QObject::connect(&early, &QWebSocket::textMessageReceived, &_context, [&](const QString &text) {
        const LanMessage m = LanMessage::fromJsonText(text);
        if (m.type == LanMessageType::clientInfo && nonce.isEmpty())
            nonce = m.fileHash.value_or(QString());
    });
    QObject::connect(&early, &QWebSocket::disconnected, &_context, [&] { closed = true; });
    QObject::connect(&early, &QWebSocket::sslErrors, &_context, [&](const QList<QSslError> &) {
        // The host's certificate is self-signed; this link pins nothing.
        early.ignoreSslErrors();
    });
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    early.setSslConfiguration(tls);
    early.open(QUrl(QStringLiteral("wss://127.0.0.1:%1/ws").arg(host().hostPort())));
    // The link must be challenged before the wrong guesses start. Once the address is locked, a
    // new link would be closed before it got this far.
    ASSERT_TRUE(waitUntil([&] { return !nonce.isEmpty(); }));

    LanClientSettings wrong = clientSettings();
    wrong.pairingSecret = QByteArray("not the secret");
    wrong.reconnectDelayMs = 50;
    LanClientServiceImpl &guesser = LanClientServiceImpl::getInstance(QStringLiteral("dev-guess"), QStringLiteral("t"));
    guesser.configure(wrong);
    for (int attempt = 0; attempt < 2; ++attempt) {
        base::test::wait(guesser.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        settle(300);
        base::test::wait(guesser.disconnect());
    }

    // Rebuilds by hand the registration a client would send: the device id goes in fileName and
    // the proof in fileHash.
    LanMessage answer = LanMessage::make(LanMessageType::clientInfo);
    answer.id = QStringLiteral("answer-1");
    answer.fromId = QStringLiteral("dev-early");
    answer.fromName = QStringLiteral("early");
    answer.content = QStringLiteral("{}");
    answer.fileName = QStringLiteral("dev-early");
    // Made from the right secret, this link's own nonce and the matching device id. The proof
    // itself is valid, which leaves the lockout as the reason for refusal.
    answer.fileHash = lan_security::registrationProof(_secret, nonce, QStringLiteral("dev-early"));
    answer.topic = QStringLiteral("t");
    early.sendTextMessage(answer.toJsonText());
    EXPECT_TRUE(waitUntil([&] { return closed; }));
    EXPECT_FALSE(registered(QStringLiteral("dev-early")));
}

} // namespace
} // namespace agent::test
