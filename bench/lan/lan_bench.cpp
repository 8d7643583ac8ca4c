// One 256 MiB file from the LAN host's upload cache to a paired client over
// loopback TLS, through the chunked HTTP transfer (ticket over the WebSocket,
// streamed download with the pinned certificate). The baseline, in the same
// run, is curl fetching the same file from the same route with a fresh ticket.
// LAN_BENCH_MIB sets the size; the best of three rounds of each is reported.

#include "agent/src/device/impl/file_transfer_token_manager.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_chunk_service.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/lan/lan_security.h"
#include "agent/src/utils/logger.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>

using namespace agent;
using base::test::wait;

namespace {

QCoro::Task<void> runCurl(QStringList args)
{
    QProcess p;
    p.start(QStringLiteral("curl"), args);
    p.waitForStarted();
    while (p.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (p.exitCode() != 0)
        throw base::Error(QStringLiteral("curl failed: ") + QString::fromUtf8(p.readAllStandardError()));
    co_return;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logger::setMinimumLevel(LogLevel::warn);
    base::test::TempHome home;
    setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
    const qint64 mib = qEnvironmentVariableIntValue("LAN_BENCH_MIB") > 0 ? qEnvironmentVariableIntValue("LAN_BENCH_MIB") : 256;
    const qint64 size = mib * 1024 * 1024;

    LanHostSettings hostSettings;
    hostSettings.address = QStringLiteral("127.0.0.1");
    hostSettings.port = 0;
    hostSettings.pairingSecret = lan_security::randomBytes(32);
    hostSettings.identityDir = home.file(QStringLiteral("lan"));
    // LAN_BENCH_PLAIN=1 measures the same road without TLS, to see what encryption costs.
    const bool plain = qEnvironmentVariableIntValue("LAN_BENCH_PLAIN") == 1;
    hostSettings.allowPlaintext = plain;
    LanHostServiceImpl &host = LanHostServiceImpl::instance();
    wait(host.start(hostSettings, home.file(QStringLiteral("storage"))));

    // Random content, so nothing on the way can shortcut it.
    auto writer = host.fileCache().beginStore(QStringLiteral("bench.bin"));
    QRandomGenerator random(42);
    QByteArray block(4 * 1024 * 1024, Qt::Uninitialized);
    for (qint64 written = 0; written < size; written += block.size()) {
        random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
        writer->write(block);
    }
    const QString fileId = writer->finish().fileId;

    LanClientSettings clientSettings;
    clientSettings.pairingSecret = hostSettings.pairingSecret;
    clientSettings.pinnedFingerprint = host.certificateFingerprint();
    clientSettings.plaintext = plain;
    LanClientServiceImpl &client = LanClientServiceImpl::getInstance(QStringLiteral("bench-client"));
    client.configure(clientSettings);
    wait(client.connect(QStringLiteral("127.0.0.1"), host.hostPort()));
    LanChunkService chunks(clientSettings);

    auto downloadUrl = [&](const QString &ticket) {
        QUrl url = client.hostUrl(QStringLiteral("download"));
        QUrlQuery q;
        q.addQueryItem(QStringLiteral("fileId"), fileId);
        q.addQueryItem(QStringLiteral("ticket"), ticket);
        url.setQuery(q);
        return url;
    };
    const QString ours = home.file(QStringLiteral("ours.bin"));
    const QString theirs = home.file(QStringLiteral("curl.bin"));
    double bestOurs = 1e18, bestCurl = 1e18;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const QString ticket = wait(client.requestTicket(QStringLiteral("download"), fileId));
        wait(chunks.downloadFile(ours, downloadUrl(ticket)));
        bestOurs = std::min(bestOurs, double(t.nsecsElapsed()) / 1e9);
        if (QFileInfo(ours).size() != size) {
            std::fprintf(stderr, "short download: %lld bytes\n", QFileInfo(ours).size());
            return 1;
        }

        const QString curlTicket =
            FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheDownload, fileId).token;
        t.restart();
        wait(runCurl({QStringLiteral("-s"), QStringLiteral("-k"), QStringLiteral("-o"), theirs,
                      downloadUrl(curlTicket).toString()}));
        bestCurl = std::min(bestCurl, double(t.nsecsElapsed()) / 1e9);
        if (QFileInfo(theirs).size() != size) {
            std::fprintf(stderr, "short curl download\n");
            return 1;
        }
    }
    const double mb = double(size) / 1e6;
    std::printf("lan_bench: %lld MiB host -> client over loopback %s (best of 3)\n", mib, plain ? "without TLS" : "TLS");
    std::printf("  chunked transfer  %8.1f MB/s  (%.2f s)\n", mb / bestOurs, bestOurs);
    std::printf("  curl, same route  %8.1f MB/s  (%.2f s)\n", mb / bestCurl, bestCurl);
    std::printf("  curl / ours       %8.2fx  (goal: at most 1.5x)\n", bestOurs / bestCurl);
    wait(client.disconnect());
    wait(host.stop());
    LanClientServiceImpl::resetForTesting();
    LanHostServiceImpl::resetForTesting();
    return 0;
}
