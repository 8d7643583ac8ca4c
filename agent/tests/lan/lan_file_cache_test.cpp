/*
 * Checks the host's file cache by itself, the HTTP client service against local sockets, and the
 * start, stop and plaintext rules of a loopback host. The cache tests work in a temporary home on
 * a fixed clock, so ages are set by advancing it. The tests of requests in flight use a server
 * that accepts connections and never answers, which leaves the destruction of the service as the
 * event that ends them. The test that shuts the whole application down runs as a child process,
 * away from the other tests.
 */
#include "agent/src/lan/impl/lan_file_cache_service.h"
#include "agent/src/lan/lan_chunk_service.h"

#include "agent/tests/lan/lan_test_support.h"

#include "base/app_context.h"
#include "base/clock.h"
#include "base/testing/child_step.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

using namespace agent;
using agent::test::LanLoopbackTest;

namespace {

class LanFileCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { base::Clock::setCurrentForTesting(&_clock); }
    void TearDown() override { base::Clock::setCurrentForTesting(nullptr); }

    // Returns the id of the stored file. The buffer lives on this stack frame and the cache reads
    // from it, so the call waits for the store to finish before returning.
    QString store(LanFileCacheService &cache, const QByteArray &data)
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        return base::test::wait(cache.saveFileFromStream(buffer, QStringLiteral("n.txt"))).first;
    }

    base::test::TempHome _home;
    base::FixedClock _clock{qint64(1'700'000'000'000) * 1000};
};

} // namespace

TEST_F(LanFileCacheTest, SameContentTwoIdsOneDigest)
{
    LanFileCacheService cache;
    cache.ensureInitialized(_home.path());
    const QString a = store(cache, "same bytes");
    const QString b = store(cache, "same bytes");
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.getMetadata(a)->sha256, cache.getMetadata(b)->sha256);
    // The path on disk ends in the id, not in the name the file was stored under, so two entries
    // with equal content and the same name still have separate files.
    EXPECT_EQ(cache.getMetadata(a)->filePath, QDir(_home.path()).filePath(QStringLiteral("lan_cache/")) + a);
    // A later storage folder does not move the cache.
    cache.ensureInitialized(_home.file(QStringLiteral("other")));
    EXPECT_EQ(*cache.cacheDir(), QDir(_home.path()).filePath(QStringLiteral("lan_cache")));
}

TEST_F(LanFileCacheTest, FileGoneFromDiskIsNotServed)
{
    LanFileCacheService cache;
    cache.ensureInitialized(_home.path());
    const QString id = store(cache, "x");
    ASSERT_TRUE(cache.getFileStream(id));
    // Taking the file away behind the cache's back leaves its entry in place. The stream is then
    // refused, while deleteFile still succeeds once, for the entry, and fails the second time.
    QFile::remove(cache.getMetadata(id)->filePath);
    EXPECT_FALSE(cache.getFileStream(id));
    EXPECT_TRUE(cache.deleteFile(id));
    EXPECT_FALSE(cache.deleteFile(id));
}

TEST_F(LanFileCacheTest, CleanupRemovesEntriesOlderThanADay)
{
    LanFileCacheService cache;
    cache.ensureInitialized(_home.path());
    const QString old = store(cache, "old");
    _clock.advanceMs(2 * 3'600'000);
    const QString young = store(cache, "young");
    // The first entry is now 2 + 23 = 25 hours old and the second 23, so a limit of one day takes
    // exactly one of them.
    _clock.advanceMs(23 * 3'600'000);
    EXPECT_EQ(cache.cleanup(), 1);
    EXPECT_FALSE(cache.getMetadata(old));
    EXPECT_TRUE(cache.getMetadata(young));
}

TEST_F(LanFileCacheTest, AbortedStoreLeavesNothing)
{
    LanFileCacheService cache;
    cache.ensureInitialized(_home.path());
    QString path;
    {
        // The writer goes out of scope without finish(), which abandons the store. The bytes
        // already written must not stay behind as a file in the cache folder.
        auto writer = cache.beginStore(QString());
        writer->write("partial");
    }
    EXPECT_TRUE(QDir(*cache.cacheDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(LanFileCacheTest, ChunkServiceErrors)
{
    LanChunkService chunks;
    try {
        // The path is inside the temporary home but was never created. The error must name the
        // missing file, not a failed connection to the address.
        base::test::wait(chunks.uploadFile(_home.file(QStringLiteral("missing")), QUrl(QStringLiteral("http://127.0.0.1:9/upload"))));
        ADD_FAILURE();
    } catch (const FileNotFoundException &e) {
        EXPECT_EQ(e.toString(), QStringLiteral("FileNotFoundException: File not found: ") + _home.file(QStringLiteral("missing")));
    }
}

// A service that goes while the host has not answered ends each request it
// made, connection and all: its caller fails, and nothing of it runs on past
// the service.
TEST_F(LanFileCacheTest, RequestsInFlightEndWithTheirService)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    // A QPointer turns null when its socket is deleted, so counting the open peers later never
    // touches a dead object.
    QList<QPointer<QTcpSocket>> peers;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.hasPendingConnections()) {
            QTcpSocket *peer = silent.nextPendingConnection();
            peer->setParent(&silent);
            peers << peer;
        }
    });
    const auto open = [&] {
        return std::count_if(peers.cbegin(), peers.cend(), [](const QPointer<QTcpSocket> &peer) {
            return peer && peer->state() == QAbstractSocket::ConnectedState;
        });
    };
    const QString base = QStringLiteral("http://127.0.0.1:") + QString::number(silent.serverPort());
    const QString upload = _home.file(QStringLiteral("up.bin"));
    {
        QFile file(upload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    LanClientSettings settings;
    // The server is a bare TCP socket without TLS, so the client has to be allowed plain HTTP.
    settings.plaintext = true;
    auto chunks = std::make_unique<LanChunkService>(settings);
    auto get = chunks->get(QUrl(base + QStringLiteral("/api/devices/online")), 600'000);
    auto down = chunks->downloadFile(_home.file(QStringLiteral("down.bin")), QUrl(base + QStringLiteral("/file")));
    auto up = chunks->uploadFile(upload, QUrl(base + QStringLiteral("/upload")));
    // All three requests must have reached the server before the service goes; otherwise the test
    // would cover requests that had not yet connected.
    ASSERT_TRUE(agent::test::waitUntil([&] { return open() == 3; })) << open();

    chunks.reset();
    EXPECT_TRUE(agent::test::waitUntil([&] { return open() == 0; })) << open();
    // The futures are checked for readiness first, so a request that never ends fails here within
    // a bounded wait. Each one then fails with the error type of its own call.
    ASSERT_TRUE(agent::test::waitUntil([&] { return get.isReady() && down.isReady() && up.isReady(); }));
    EXPECT_THROW(base::test::wait(std::move(get)), base::Error);
    EXPECT_THROW(base::test::wait(std::move(down)), DownloadException);
    EXPECT_THROW(base::test::wait(std::move(up)), UploadException);
    EXPECT_FALSE(QFile::exists(_home.file(QStringLiteral("down.bin"))));
}

// The threads of this process that a network manager runs.
int networkThreads()
{
    int n = 0;
    // On Linux this folder has one entry per thread, and its comm file holds the thread's name cut
    // to 15 characters. "QNetworkAccessM" is exactly those 15 characters of the name Qt gives the
    // thread. A thread may end between the listing and the open, so a file that does not open is
    // passed over.
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/") + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM"))
            ++n;
    }
    return n;
}

// As the application ends no later turn comes to resume a request's caller:
// the request's network manager goes with the service all the same, its thread
// too, instead of running on into the process's exit.
TEST(LanChunkExitTest, AsTheApplicationEndsARequestInFlightEndsWithItsNetworkThread)
{
    // The step carries the DISABLED_ prefix, so an ordinary run skips it. The child runs it by
    // name and gets the variable that the step asks for.
    const base::test::ChildStep child = base::test::runChildStep(
        QStringLiteral("LanChunkExitStep.DISABLED_RequestInFlightAsTheAppEnds"),
        {{QStringLiteral("TAVRIO_LAN_EXIT_STEP"), QStringLiteral("1")}});
    EXPECT_TRUE(child.passed) << child.output;
}

TEST(LanChunkExitStep, DISABLED_RequestInFlightAsTheAppEnds)
{
    // Without the variable the step stops here, before it could shut the application down under
    // other tests in the same process.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("TAVRIO_LAN_EXIT_STEP")) << "runs only as the child of the test above";
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QPointer<QTcpSocket>> peers;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (silent.hasPendingConnections())
            peers << silent.nextPendingConnection();
    });
    LanClientSettings settings;
    settings.plaintext = true;
    auto chunks = std::make_unique<LanChunkService>(settings);
    auto get = chunks->get(QUrl(QStringLiteral("http://127.0.0.1:%1/api/devices/online").arg(silent.serverPort())),
                           600'000);
    ASSERT_TRUE(agent::test::waitUntil([&] { return peers.size() == 1; }));
    // One network thread has to be seen running first, or finding none at the end would prove
    // nothing.
    ASSERT_EQ(networkThreads(), 1);

    // The order is what is being tested: the application ends first, and the service is destroyed
    // with its request still open.
    base::AppContext::shutdown();
    chunks.reset();
    // The thread has finished its work; the system lets it go a moment later.
    EXPECT_TRUE(agent::test::waitUntil([] { return networkThreads() == 0; })) << networkThreads();
    EXPECT_TRUE(
        agent::test::waitUntil([&] { return peers[0] && peers[0]->state() != QAbstractSocket::ConnectedState; }));
    // With the application shut down nothing resumes the waiting caller, so its future stays
    // unfinished even though the connection and the thread are gone.
    EXPECT_FALSE(get.isReady());
}

TEST_F(LanLoopbackTest, DownloadOfAMissingRouteRaisesAndLeavesNoFile)
{
    startHost(hostSettings());
    LanChunkService chunks(clientSettings());
    const QString save = _home->file(QStringLiteral("saved.bin"));
    QUrl url(QStringLiteral("https://127.0.0.1:") + QString::number(host().hostPort()) + QStringLiteral("/nothing"));
    try {
        base::test::wait(chunks.downloadFile(save, url));
        ADD_FAILURE();
    } catch (const DownloadException &e) {
        // An error status becomes an exception that carries the code, and the body of the error
        // answer is not saved under the requested name.
        EXPECT_EQ(e.message(), QStringLiteral("Download failed: 404"));
    }
    EXPECT_FALSE(QFile::exists(save));

    // Unpinned: the same host is refused before any byte is written.
    LanClientSettings wrong = clientSettings();
    // A value of the same length as a real fingerprint that does not match this host's
    // certificate.
    wrong.pinnedFingerprint = QString(64, u'a');
    LanChunkService unpinned(wrong);
    EXPECT_THROW(base::test::wait(unpinned.downloadFile(save, url)), DownloadException);
    EXPECT_FALSE(QFile::exists(save));
}

TEST_F(LanLoopbackTest, StartStopAndPortsInUse)
{
    startHost(hostSettings());
    const quint16 port = host().hostPort();
    base::test::wait(host().start(hostSettings())); // running: nothing happens
    EXPECT_EQ(host().hostPort(), port);
    base::test::wait(host().stop());
    // A second stop on a stopped host must finish quietly, like the second start above.
    base::test::wait(host().stop());
    EXPECT_TRUE(_hostLog.hasContent(QStringLiteral("服务端已停止")));

    // Holds a port so that the host's start fails on it. The normal start at the end shows that
    // the failed one left nothing behind that blocks the next.
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    LanHostSettings busy = hostSettings();
    busy.port = squatter.serverPort();
    EXPECT_THROW(base::test::wait(host().start(busy)), base::Error);
    EXPECT_FALSE(host().isRunning());
    startHost(hostSettings());
    EXPECT_TRUE(host().isRunning());
}

TEST_F(LanLoopbackTest, PlaintextOnlyWhenTheHostAllowsIt)
{
    startHost(hostSettings());
    LanClientServiceImpl &plain = LanClientServiceImpl::getInstance(QStringLiteral("dev-p"));
    LanClientSettings s = clientSettings();
    s.plaintext = true;
    // The host expects TLS here, so the plain client's handshake cannot succeed. The short limit
    // keeps that expected failure quick.
    s.handshakeTimeoutMs = 1000;
    plain.configure(s);
    EXPECT_THROW(base::test::wait(plain.connect(QStringLiteral("127.0.0.1"), host().hostPort())), base::Error);
    base::test::wait(host().stop());

    LanHostSettings open = hostSettings();
    open.allowPlaintext = true;
    startHost(open);
    // A host that allows plaintext has no certificate, and so an empty fingerprint. The client
    // keeps its settings from before; only the host has changed.
    EXPECT_TRUE(host().certificateFingerprint().isEmpty());
    base::test::wait(plain.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
    EXPECT_TRUE(agent::test::waitUntil([&] { return registered(QStringLiteral("dev-p")); }));
}
