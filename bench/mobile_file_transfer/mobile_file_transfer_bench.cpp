// A 50 MB file of another device saved through the mobile remote file
// explorer (chunked download, temporary copy, copy to the picked path) between
// two device clients on a loopback LAN host, against the same bytes read
// through the raw read RPC in the same chunks in the same run. Goal: under
// 1.3x the baseline, and no event-loop stall over 50 ms during the explorer's run.
// Then the saved copy is sent back through the page's upload, against the raw
// write RPC of the same chunks.
//
// The LAN host and the device that holds the file run in a child process, as
// they do on another machine, so the stall figures are the phone's own; that
// process reports its own longest stall too. `--one-process` puts all three
// on one event loop instead.
#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/file_access_roots.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/lan/lan_security.h"
#include "agent/src/lan/lan_settings.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/sync/device_manager_service.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_controller.h"
#include "app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.h"
#include "app/widgets/file/file_dialog_service.h"
#include "bench/support/bench_await.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

using namespace tavrio;
using bench::await;

namespace {

constexpr qint64 kSize = 50LL * 1024 * 1024;
constexpr int kRounds = 3;
const QString kA = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
const QString kB = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");

// The save dialog answers with one fixed path, the open dialog with another.
class FixedSave final : public FileDialogBackend
{
public:
    FixedSave(QString path, QString open) : _path(std::move(path)), _open(std::move(open)) {}
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return QStringList{_open}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override
    {
        std::optional<QString> path = _path;
        co_return path;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }

private:
    QString _path;
    QString _open;
};

QByteArray digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The main thread's CPU time in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The longest gap between the beats of a 1 ms timer while it lives, and the
// most CPU time this thread spent inside one gap: on a loaded machine a gap
// can be the scheduler's, the CPU time is the event loop's own work.
class Stall
{
public:
    Stall()
    {
        _clock.start();
        _beat.setTimerType(Qt::PreciseTimer);
        _beat.setInterval(1);
        QObject::connect(&_beat, &QTimer::timeout, [this] {
            const qint64 now = _clock.elapsed();
            const double cpu = threadCpuMs();
            if (_last) {
                _worst = std::max(_worst, now - _last);
                _worstBusy = std::max(_worstBusy, cpu - _lastCpu);
            }
            _last = now;
            _lastCpu = cpu;
        });
        _beat.start();
    }
    qint64 worst() const { return _worst; }
    qint64 worstBusy() const { return qint64(_worstBusy + 0.5); }

private:
    QElapsedTimer _clock;
    QTimer _beat;
    qint64 _last = 0;
    double _lastCpu = 0;
    qint64 _worst = 0;
    double _worstBusy = 0;
};

void waitFor(const std::function<bool()> &done, qint64 deadlineMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < deadlineMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Serving
{
    quint16 port = 0;
    QString fingerprint;
    QString source;
};

// The LAN host and device B with the 50 MB file under a shared folder.
Serving startServing(const QString &root, const QByteArray &secret)
{
    agent::LanHostSettings hostSettings;
    hostSettings.address = QStringLiteral("127.0.0.1");
    hostSettings.port = 0;
    hostSettings.pairingSecret = secret;
    hostSettings.identityDir = root + QStringLiteral("/lan");
    auto &host = agent::LanHostServiceImpl::instance();
    await(host.start(hostSettings, root + QStringLiteral("/storage")));
    agent::DeviceClient &client = agent::DeviceClient::getInstance(kB);
    agent::LanClientSettings settings;
    settings.pairingSecret = secret;
    settings.pinnedFingerprint = host.certificateFingerprint();
    client.setClientSettings(settings);
    agent::DeviceClientConfig config;
    config.storagePath = root + u'/' + kB;
    config.host = QStringLiteral("127.0.0.1");
    config.port = host.hostPort();
    config.topic = QStringLiteral("t");
    await(client.initialize(config));
    await(client.connect());

    const QString shared = root + QStringLiteral("/shared");
    QDir().mkpath(shared);
    client.context().rpcHandler().fileRoots().addFolder(QDir(shared).canonicalPath());
    const QString source = QDir(shared).canonicalPath() + QStringLiteral("/big.bin");
    QByteArray bytes(kSize, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(kSize / 4));
    QFile file(source);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return {host.hostPort(), host.certificateFingerprint(), source};
}

void stopServing()
{
    await(agent::DeviceClient::getInstance(kB).disconnect());
    await(agent::LanHostServiceImpl::instance().stop());
}

QByteArray pairingSecretIn(const QString &root)
{
    return agent::lan_security::loadOrCreatePairingSecret(root + QStringLiteral("/pairing.secret"));
}

// The child: serves until the parent leaves a "quit" file, then prints its
// own longest stall since it was ready.
int serve(const QString &root)
{
    await(ConfigServiceImpl::instance().init(root + QStringLiteral("/serve-config")));
    agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
    const Serving serving = startServing(root, pairingSecretIn(root));
    std::printf("ready %u %s %s\n", unsigned(serving.port), qPrintable(serving.fingerprint),
                qPrintable(serving.source));
    std::fflush(stdout);
    Stall stall;
    QTimer poll;
    bool quit = false;
    QObject::connect(&poll, &QTimer::timeout, [&] { quit = QFile::exists(root + QStringLiteral("/quit")); });
    poll.start(20);
    waitFor([&] { return quit; }, 3600000);
    std::printf("serving stall %lld busy %lld\n", static_cast<long long>(stall.worst()),
                static_cast<long long>(stall.worstBusy()));
    std::fflush(stdout);
    stopServing();
    return 0;
}

// The raw read RPC in the explorer's chunk size, written to a file.
QCoro::Task<void> rawRead(agent::DeviceClient &client, QString path, QString target)
{
    QFile out(target);
    out.open(QIODevice::WriteOnly);
    qint64 offset = 0;
    while (offset < kSize) {
        const agent::FileReadResult read = co_await client.fileTransfer().readRemoteFile(
            path, kB, offset, std::min(kSize - offset, RemoteFileExplorerController::kChunk), std::nullopt);
        const QByteArray bytes = read.decodeContent();
        if (read.error || bytes.isEmpty())
            break;
        out.write(bytes);
        offset += bytes.size();
    }
}

// The raw write RPC in the explorer's chunk size, read and encoded here.
QCoro::Task<void> rawWrite(agent::DeviceClient &client, QString from, QString target)
{
    QFile in(from);
    in.open(QIODevice::ReadOnly);
    bool first = true;
    while (!in.atEnd()) {
        const QByteArray bytes = in.read(RemoteFileExplorerController::kChunk);
        const agent::FileWriteResult written = co_await client.fileTransfer().writeRemoteFile(
            target, QString::fromLatin1(bytes.toBase64()), kB, !first);
        if (!written.success)
            break;
        first = false;
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--serve"))
        return serve(args[2]);
    const bool oneProcess = args.contains(QStringLiteral("--one-process"));
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    // The explorer's temporary copies go with the run's folder.
    QDir().mkpath(home.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
    await(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));

    // The serving side: a child process, or this one's event loop.
    const QByteArray secret = pairingSecretIn(home.path());
    Serving serving;
    QProcess child;
    if (oneProcess) {
        serving = startServing(home.path(), secret);
    } else {
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve"), home.path()});
        QByteArray line;
        waitFor(
            [&] {
            while (child.canReadLine() && !line.startsWith("ready "))
                line = child.readLine().trimmed();
            return line.startsWith("ready ") || child.state() == QProcess::NotRunning;
            },
            120000);
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 4) {
            std::fprintf(stderr, "the serving process did not start\n");
            return 1;
        }
        serving = {quint16(parts[1].toUInt()), QString::fromLatin1(parts[2]), QString::fromUtf8(parts[3])};
    }
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(kA);
        agent::LanClientSettings settings;
        settings.pairingSecret = secret;
        settings.pinnedFingerprint = serving.fingerprint;
        client.setClientSettings(settings);
        agent::DeviceClientConfig config;
        config.storagePath = home.filePath(kA);
        config.host = QStringLiteral("127.0.0.1");
        config.port = serving.port;
        config.topic = QStringLiteral("t");
        await(client.initialize(config));
        await(client.connect());
    }
    const QString source = serving.source;
    const QString shared = QFileInfo(source).path();
    const QByteArray digest = digestOf(source);

    // The explorer page over the current space's device client.
    await(DeviceManagerService::instance().setCurrentSpace(kA));
    const QString saved = home.filePath(QStringLiteral("saved.bin"));
    const QString upload = home.filePath(QStringLiteral("up.bin"));
    FileDialogService::setBackendForTesting(std::make_shared<FixedSave>(saved, upload));
    auto *page = new MobileRemoteFileExplorerPage(new RemoteFileExplorerController(QStringLiteral("书房电脑"), kB));
    page->resize(390, 844);
    page->show();
    waitFor([&] { return !page->controller()->isLoading(); });
    const auto listed = [&](const QString &name) -> std::optional<agent::DirectoryItem> {
        for (const agent::DirectoryItem &entry : page->controller()->items())
            if (entry.name == name)
                return entry;
        return std::nullopt;
    };
    // The explorer opens on the folders device B shares, and a person opens
    // the one that holds the file. B may still be registering with the host
    // when A is ready.
    std::optional<agent::DirectoryItem> folder = listed(QFileInfo(shared).fileName());
    for (int attempt = 0; attempt < 100 && !folder; ++attempt) {
        waitFor([] { return false; }, 100);
        await(page->controller()->listDirectory(QStringLiteral("/")));
        folder = listed(QFileInfo(shared).fileName());
    }
    if (folder)
        await(page->controller()->enterDirectory(*folder));
    const std::optional<agent::DirectoryItem> found = listed(QStringLiteral("big.bin"));
    if (!found) {
        std::fprintf(stderr, "the explorer does not list big.bin in %s: %s\n", qPrintable(shared),
                     qPrintable(page->controller()->error().value_or(QStringLiteral("no error"))));
        return 1;
    }
    const agent::DirectoryItem item = *found;

    // Rounds alternate so the machine's load falls on both alike; medians are reported.
    const QString rawTarget = home.filePath(QStringLiteral("raw.bin"));
    std::vector<double> rawMs, explorerMs;
    qint64 rawStall = 0, explorerStall = 0, rawBusy = 0, explorerBusy = 0;
    bool same = true;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        qint64 rawWorst = 0, rawWorstBusy = 0;
        {
            Stall stall;
            t.start();
            await(rawRead(agent::DeviceClient::getInstance(kA), source, rawTarget));
            rawMs.push_back(double(t.nsecsElapsed()) / 1e6);
            rawWorst = stall.worst();
            rawWorstBusy = stall.worstBusy();
        }
        rawStall = std::max(rawStall, rawWorst);
        rawBusy = std::max(rawBusy, rawWorstBusy);
        same = same && digestOf(rawTarget) == digest;
        QFile::remove(saved);

        Stall explorerBeat;
        t.restart();
        await(page->handleDownload(item));
        explorerMs.push_back(double(t.nsecsElapsed()) / 1e6);
        explorerStall = std::max(explorerStall, explorerBeat.worst());
        explorerBusy = std::max(explorerBusy, explorerBeat.worstBusy());
        std::printf("    round %d: explorer %.0f ms (stall %lld ms, %lld ms of it busy), raw %.0f ms (stall %lld ms, "
                    "%lld ms busy)\n",
                    round + 1, explorerMs.back(), static_cast<long long>(explorerBeat.worst()),
                    static_cast<long long>(explorerBeat.worstBusy()), rawMs.back(), static_cast<long long>(rawWorst),
                    static_cast<long long>(rawWorstBusy));
        same = same && digestOf(saved) == digest;
    }
    // Uploads: the page's (open dialog, chunks read and sent) against the raw write RPC.
    QFile::copy(saved, upload);
    const QString rawUploadTarget = shared + QStringLiteral("/raw-up.bin");
    const QString pageUploadTarget = shared + QStringLiteral("/up.bin");
    std::vector<double> rawUpMs, pageUpMs;
    qint64 rawUpStall = 0, rawUpBusy = 0, pageUpStall = 0, pageUpBusy = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        {
            Stall stall;
            t.start();
            await(rawWrite(agent::DeviceClient::getInstance(kA), upload, rawUploadTarget));
            rawUpMs.push_back(double(t.nsecsElapsed()) / 1e6);
            rawUpStall = std::max(rawUpStall, stall.worst());
            rawUpBusy = std::max(rawUpBusy, stall.worstBusy());
        }
        same = same && digestOf(rawUploadTarget) == digest;
        // The page asks before it replaces a file: each round uploads afresh.
        QFile::remove(pageUploadTarget);
        await(page->controller()->refresh());
        Stall stall;
        t.restart();
        await(page->handleUpload());
        pageUpMs.push_back(double(t.nsecsElapsed()) / 1e6);
        pageUpStall = std::max(pageUpStall, stall.worst());
        pageUpBusy = std::max(pageUpBusy, stall.worstBusy());
        std::printf(
            "    upload round %d: explorer %.0f ms (stall %lld ms, %lld ms busy), raw %.0f ms (stall %lld ms)\n",
            round + 1, pageUpMs.back(), static_cast<long long>(stall.worst()),
            static_cast<long long>(stall.worstBusy()), rawUpMs.back(), static_cast<long long>(rawUpStall));
        same = same && digestOf(pageUploadTarget) == digest;
    }
    const double raw = median(rawMs);
    const double explorer = median(explorerMs);
    std::printf("serving side in %s\n", oneProcess ? "this process" : "a child process");
    std::printf("50 MB download through the explorer (download, temporary copy, save), median of %d: %.0f ms vs raw "
                "read RPC %.0f ms (%.2fx, goal < 1.3x); digests %s\n",
                kRounds, explorer, raw, explorer / raw, same ? "equal" : "DIFFER");
    std::printf("longest event-loop stall (goal < 50 ms): explorer %lld ms, raw read RPC alone %lld ms; most CPU "
                "time of the UI thread inside one stall: explorer %lld ms, raw %lld ms\n",
                static_cast<long long>(explorerStall), static_cast<long long>(rawStall),
                static_cast<long long>(explorerBusy), static_cast<long long>(rawBusy));
    std::printf(
        "50 MB upload through the explorer, median of %d: %.0f ms vs raw write RPC %.0f ms (%.2fx); longest "
        "event-loop stall (goal < 50 ms): explorer %lld ms (%lld ms busy), raw write RPC alone %lld ms (%lld ms "
        "busy); digests %s\n",
        kRounds, median(pageUpMs), median(rawUpMs), median(pageUpMs) / median(rawUpMs),
        static_cast<long long>(pageUpStall), static_cast<long long>(pageUpBusy), static_cast<long long>(rawUpStall),
        static_cast<long long>(rawUpBusy), same ? "equal" : "DIFFER");
    delete page;
    await(agent::DeviceClient::getInstance(kA).disconnect());
    if (oneProcess) {
        stopServing();
    } else {
        QFile(home.filePath(QStringLiteral("quit"))).open(QIODevice::WriteOnly);
        waitFor([&] { return child.state() == QProcess::NotRunning; }, 60000);
        const QList<QByteArray> words = child.readAll().trimmed().split(' ');
        std::printf("serving process (host and file device): longest event-loop stall %s ms, %s ms of it busy\n",
                    words.value(2).constData(), words.value(4).constData());
    }
    // Figures of a transfer that did not deliver the file measure nothing.
    return same ? 0 : 1;
}
