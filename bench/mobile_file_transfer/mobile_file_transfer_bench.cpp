// A 50 MB file of another device saved through the mobile remote file
// explorer (chunked download, temporary copy, copy to the picked path) between
// two device clients on a loopback LAN host, against the same bytes read
// through the raw read RPC in the same chunks in the same run. Goal: under
// 1.3x the baseline, and no event-loop stall over 50 ms during the explorer's run.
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
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavrio;
using bench::await;

namespace {

constexpr qint64 kSize = 50LL * 1024 * 1024;
constexpr int kRounds = 3;
const QString kA = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
const QString kB = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");

// The save dialog answers with one fixed path.
class FixedSave final : public FileDialogBackend
{
public:
    explicit FixedSave(QString path) : _path(std::move(path)) {}
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return QStringList(); }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override
    {
        std::optional<QString> path = _path;
        co_return path;
    }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }

private:
    QString _path;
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

// The longest gap between the beats of a 1 ms timer while it lives.
class Stall
{
public:
    Stall()
    {
        _clock.start();
        _beat.setInterval(1);
        QObject::connect(&_beat, &QTimer::timeout, [this] {
            const qint64 now = _clock.elapsed();
            if (_last)
                _worst = std::max(_worst, now - _last);
            _last = now;
        });
        _beat.start();
    }
    qint64 worst() const { return _worst; }

private:
    QElapsedTimer _clock;
    QTimer _beat;
    qint64 _last = 0;
    qint64 _worst = 0;
};

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("TAVRIO_HOME", home.path().toUtf8());
    // The explorer's temporary copies go with the run's folder.
    QDir().mkpath(home.filePath(QStringLiteral("tmp")));
    qputenv("TMPDIR", home.filePath(QStringLiteral("tmp")).toUtf8());
    await(ConfigServiceImpl::instance().init(home.filePath(QStringLiteral("config"))));
    agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));

    const QByteArray secret = agent::lan_security::loadOrCreatePairingSecret(
        home.filePath(QStringLiteral("pairing.secret")));
    agent::LanHostSettings hostSettings;
    hostSettings.address = QStringLiteral("127.0.0.1");
    hostSettings.port = 0;
    hostSettings.pairingSecret = secret;
    hostSettings.identityDir = home.filePath(QStringLiteral("lan"));
    auto &host = agent::LanHostServiceImpl::instance();
    await(host.start(hostSettings, home.filePath(QStringLiteral("storage"))));
    for (const QString &id : {kA, kB}) {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        agent::LanClientSettings settings;
        settings.pairingSecret = secret;
        settings.pinnedFingerprint = host.certificateFingerprint();
        client.setClientSettings(settings);
        agent::DeviceClientConfig config;
        config.storagePath = home.filePath(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host.hostPort();
        config.topic = QStringLiteral("t");
        await(client.initialize(config));
        await(client.connect());
    }
    waitFor([&] { return host.clients().size() >= 2; });

    const QString shared = home.filePath(QStringLiteral("shared"));
    QDir().mkpath(shared);
    agent::DeviceClient::getInstance(kB).context().rpcHandler().fileRoots().addFolder(QDir(shared).canonicalPath());
    const QString source = QDir(shared).canonicalPath() + QStringLiteral("/big.bin");
    {
        QByteArray bytes(kSize, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), int(kSize / 4));
        QFile file(source);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    const QByteArray digest = digestOf(source);

    // The explorer page over the current space's device client.
    await(DeviceManagerService::instance().setCurrentSpace(kA));
    const QString saved = home.filePath(QStringLiteral("saved.bin"));
    FileDialogService::setBackendForTesting(std::make_shared<FixedSave>(saved));
    auto *page = new MobileRemoteFileExplorerPage(new RemoteFileExplorerController(QStringLiteral("书房电脑"), kB));
    page->resize(390, 844);
    page->show();
    waitFor([&] { return !page->controller()->isLoading(); });
    await(page->controller()->listDirectory(QDir(shared).canonicalPath()));
    agent::DirectoryItem item;
    for (const agent::DirectoryItem &entry : page->controller()->items())
        if (entry.name == QStringLiteral("big.bin"))
            item = entry;

    // Rounds alternate so the machine's load falls on both alike; medians are reported.
    const QString rawTarget = home.filePath(QStringLiteral("raw.bin"));
    std::vector<double> rawMs, explorerMs;
    qint64 rawStall = 0, explorerStall = 0;
    bool same = true;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        qint64 rawWorst = 0;
        {
            Stall stall;
            t.start();
            await(rawRead(agent::DeviceClient::getInstance(kA), source, rawTarget));
            rawMs.push_back(double(t.nsecsElapsed()) / 1e6);
            rawWorst = stall.worst();
        }
        rawStall = std::max(rawStall, rawWorst);
        same = same && digestOf(rawTarget) == digest;
        QFile::remove(saved);

        Stall explorerBeat;
        t.restart();
        await(page->handleDownload(item));
        explorerMs.push_back(double(t.nsecsElapsed()) / 1e6);
        explorerStall = std::max(explorerStall, explorerBeat.worst());
        std::printf("    round %d: explorer %.0f ms (stall %lld ms), raw %.0f ms (stall %lld ms)\n", round + 1,
                    explorerMs.back(), static_cast<long long>(explorerBeat.worst()), rawMs.back(),
                    static_cast<long long>(rawWorst));
        same = same && digestOf(saved) == digest;
    }
    const double raw = median(rawMs);
    const double explorer = median(explorerMs);
    std::printf("50 MB download through the explorer (download, temporary copy, save), median of %d: %.0f ms vs raw "
                "read RPC %.0f ms (%.2fx, goal < 1.3x); digests %s; longest event-loop stall: explorer %lld ms "
                "(goal < 50 ms), raw read RPC alone %lld ms\n",
                kRounds, explorer, raw, explorer / raw, same ? "equal" : "DIFFER",
                static_cast<long long>(explorerStall), static_cast<long long>(rawStall));
    delete page;
    for (const QString &id : {kA, kB})
        await(agent::DeviceClient::getInstance(id).disconnect());
    await(host.stop());
    return 0;
}
