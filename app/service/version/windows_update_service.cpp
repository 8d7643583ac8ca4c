/*
 * Fetches an update package over the network, checks it against announced values and hands it to a
 * separate updater process. One coroutine, downloadUpdate, does the whole transfer: signal
 * handlers hash and store chunks and publish progress while it is suspended, and cancel, timeout
 * and write failure all abort the same reply so that it resumes at one place. Its outcome is read
 * from the status, error and file path members, since the returned struct is empty.
 * restartAndUpdate depends on an earlier completed download, because it needs both the stored path
 * and the verified size.
 */
#include "app/service/version/windows_update_service.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/version/app_version.h"
#include "base/console.h"
#include "base/delete_later.h"
#include "base/safe_path.h"

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>

namespace tavrio {

namespace {

// Both limits drive the same single-shot timer. The first runs until response headers arrive; the
// second is restarted by each chunk, so it bounds silence, not total time: a steady download may
// run past 600 seconds.
constexpr int kConnectTimeoutMs = 30'000;
constexpr int kReceiveTimeoutMs = 600'000;

// This and the next two accessors hold process-wide state created on first use, so an override set
// by a test applies to every service instance until it is replaced.
std::optional<QString> &appDirOverride()
{
    static std::optional<QString> dir;
    return dir;
}

bool &allowLoopbackHttp()
{
    static bool allow = false;
    return allow;
}

std::function<void(int)> &exitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// Judges the starting address only; redirects fall under the policy set on the request.
// QHostAddress parses numeric addresses and resolves no names, so with the test switch on, a
// numeric loopback host passes over http but "localhost" does not.
bool acceptedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return allowLoopbackHttp() && url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

} // namespace

WindowsUpdateService::WindowsUpdateService() = default;

WindowsUpdateService::~WindowsUpdateService()
{
    if (_reply)
        _reply->abort();
}

void WindowsUpdateService::setAppDirForTesting(std::optional<QString> dir)
{
    appDirOverride() = std::move(dir);
}

void WindowsUpdateService::setAllowLoopbackHttpForTesting(bool allow)
{
    allowLoopbackHttp() = allow;
}

void WindowsUpdateService::setExitForTesting(std::function<void(int)> exit)
{
    exitHook() = std::move(exit);
}

QString WindowsUpdateService::appDir()
{
    if (appDirOverride())
        return *appDirOverride();
    // The canonical path resolves symbolic links, so starting through a link still yields the
    // folder of the real executable.
    return QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
}

QString WindowsUpdateService::updateDir()
{
    return QDir(appDir()).filePath(QStringLiteral("update"));
}

QString WindowsUpdateService::updateExePath()
{
#ifdef Q_OS_WIN
    return QDir(appDir()).filePath(QStringLiteral("update.exe"));
#else
    // "update" beside the executable is the download folder.
    return QDir(appDir()).filePath(QStringLiteral("updater"));
#endif
}

QString WindowsUpdateService::progressText() const
{
    // Rounds to the nearest whole number: 0.456 shows as 46%, and 0.996 already shows as 100%
    // before the status is completed.
    return QString::number(qRound(_progress * 100)) + QStringLiteral("%");
}

QString WindowsUpdateService::downloadedSizeText() const
{
    return formatFileSize(_receivedBytes);
}

QString WindowsUpdateService::totalSizeText() const
{
    return _totalBytes ? formatFileSize(*_totalBytes) : QStringLiteral("--");
}

// Dropping the verified size is what bars restartAndUpdate after a failure. A download refused
// before its state is cleared can leave an older _filePath behind, so the path alone proves
// nothing.
void WindowsUpdateService::fail(const QString &error)
{
    _status = WindowsUpdateStatus::failed;
    _error = error;
    _verifiedSize.reset();
    Q_EMIT changed();
}

QString WindowsUpdateService::transportError(QNetworkReply *reply, bool timedOut, bool connected) const
{
    // The timeout is tested first because it ends the reply through abort, which would otherwise
    // be reported as a generic cancelled operation. `connected` tells which of the two limits ran
    // out.
    if (timedOut)
        return connected ? QStringLiteral("下载超时，请检查网络") : QStringLiteral("连接超时，请检查网络");
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return QStringLiteral("网络连接失败，请检查网络设置");
    default:
        break;
    }
    const QString message = reply->errorString();
    return QStringLiteral("下载失败: ") + (message.isEmpty() ? QStringLiteral("未知错误") : message);
}

QCoro::Task<WindowsUpdateResult> WindowsUpdateService::downloadUpdate(QString url, QString fileName,
                                                                      UpdateIntegrity integrity)
{
    // A second call during a transfer returns at once, leaving the running download and its state
    // untouched and emitting nothing.
    if (_status == WindowsUpdateStatus::downloading)
        co_return WindowsUpdateResult{};
    _cancelled = false;
    _verifiedSize.reset();

    // The name comes from the version service: one plain file name, nothing that walks out of the folder.
    if (!base::isSafeName(fileName)) {
        fail(QStringLiteral("下载失败: 更新文件名无效"));
        co_return WindowsUpdateResult{};
    }
    const QUrl source(url);
    if (!acceptedUrl(source)) {
        fail(QStringLiteral("下载失败: 只接受 https 下载地址"));
        co_return WindowsUpdateResult{};
    }
    const QString dir = updateDir();
    if (!QDir().mkpath(dir)) {
        base::printLine(QStringLiteral("[WindowsUpdateService] 下载失败: 无法创建目录 ") + dir);
        fail(QStringLiteral("下载失败: 无法创建目录 ") + dir);
        co_return WindowsUpdateResult{};
    }
    const QString target = base::requireInside(dir, fileName);
    if (QFileInfo::exists(target))
        QFile::remove(target);

    // Set before the first suspension, so a call made while this one waits meets the guard at the
    // top.
    _status = WindowsUpdateStatus::downloading;
    _progress = 0;
    _receivedBytes = 0;
    _totalBytes.reset();
    _error.reset();
    _filePath.reset();
    Q_EMIT changed();

    // QSaveFile writes to a temporary file and renames it on commit, so the target path never
    // holds a partial package.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        base::printLine(QStringLiteral("[WindowsUpdateService] 下载失败: ") + file.errorString());
        fail(QStringLiteral("下载失败: ") + file.errorString());
        co_return WindowsUpdateResult{};
    }

    if (!_network)
        _network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(source);
    // This policy refuses a redirect from https down to http, which the check on the starting
    // address could not see.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Let go from the event loop: a cancel aborts the reply, which resumes this
    // coroutine inside its own signal and goes on using itself afterwards.
    const base::LaterPtr<QNetworkReply> reply(_network->get(request));
    _reply = reply.get();

    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool writeFailed = false;
    bool timedOut = false;
    bool connected = false;
    QTimer idle;
    idle.setSingleShot(true);
    idle.start(kConnectTimeoutMs);
    connect(&idle, &QTimer::timeout, reply.get(), [&] {
        timedOut = true;
        reply->abort();
    });
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        connected = true;
        idle.start(kReceiveTimeoutMs);
    });
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] {
        const QByteArray chunk = reply->readAll();
        hash.addData(chunk);
        // A short write, for instance on a full disk, ends the transfer early; the flag keeps the
        // cause, as the reply itself would only show an abort.
        if (file.write(chunk) != chunk.size() && !writeFailed) {
            writeFailed = true;
            reply->abort();
        }
        idle.start(kReceiveTimeoutMs);
    });
    connect(reply.get(), &QNetworkReply::downloadProgress, this, [this, &reply](qint64 received, qint64 total) {
        // Without a length the total stays unknown to the end, whatever the last report says.
        if (!reply->header(QNetworkRequest::ContentLengthHeader).isValid())
            total = -1;
        _receivedBytes = received;
        if (total >= 1)
            _totalBytes = total;
        else
            _totalBytes.reset();
        // With 5 MB of 20 MB received this gives 0.25. An unknown total keeps it at 0 until
        // completion sets it to 1.
        _progress = total >= 1 ? double(received) / double(total) : 0;
        Q_EMIT changed();
    });

    // Resumes when the reply finishes, whether normally or by abort; the flags below tell the
    // cases apart.
    co_await reply.get();
    // The handlers hold this frame's locals; the reply lives a little longer.
    QObject::disconnect(reply.get(), nullptr, this, nullptr);
    idle.stop();
    _reply = nullptr;
    // Bytes still buffered must pass through both hash and file, or the size and digest checks
    // would judge a truncated package.
    if (!reply->atEnd()) {
        const QByteArray rest = reply->readAll();
        hash.addData(rest);
        writeFailed = writeFailed || file.write(rest) != rest.size();
    }

    // Cancel and write failure are tested before the reply's own error, since both abort the reply
    // and would otherwise surface as network errors.
    if (_cancelled) {
        file.cancelWriting();
        _status = WindowsUpdateStatus::cancelled;
        _error = QStringLiteral("下载已取消");
        Q_EMIT changed();
        co_return WindowsUpdateResult{};
    }
    if (writeFailed) {
        file.cancelWriting();
        base::printLine(QStringLiteral("[WindowsUpdateService] 下载失败: ") + file.errorString());
        fail(QStringLiteral("下载失败: ") + file.errorString());
        co_return WindowsUpdateResult{};
    }
    if (reply->error() != QNetworkReply::NoError) {
        file.cancelWriting();
        fail(transportError(reply.get(), timedOut, connected));
        co_return WindowsUpdateResult{};
    }
    const qint64 size = file.size();
    if (integrity.size > 0 && size != integrity.size) {
        file.cancelWriting();
        fail(QStringLiteral("下载失败: 文件大小与发布信息不符"));
        co_return WindowsUpdateResult{};
    }
    // toHex yields lower-case digits, so the announced digest is lowered too and an upper-case one
    // still matches.
    if (integrity.sha256 && !integrity.sha256->isEmpty()
        && QString::fromLatin1(hash.result().toHex()) != integrity.sha256->toLower()) {
        file.cancelWriting();
        fail(QStringLiteral("下载失败: 文件校验值与发布信息不符"));
        co_return WindowsUpdateResult{};
    }
    if (!file.commit()) {
        base::printLine(QStringLiteral("[WindowsUpdateService] 下载失败: ") + file.errorString());
        fail(QStringLiteral("下载失败: ") + file.errorString());
        co_return WindowsUpdateResult{};
    }
    // Recorded only after the commit succeeded; restartAndUpdate compares it with the size on
    // disk.
    _verifiedSize = size;
    _status = WindowsUpdateStatus::completed;
    _progress = 1;
    _filePath = target;
    Q_EMIT changed();
    co_return WindowsUpdateResult{};
}

void WindowsUpdateService::cancelDownload()
{
    // Must precede the abort, which resumes the download coroutine inside the call; that coroutine
    // reads the flag to choose cancelled over failed.
    _cancelled = true;
    if (_reply)
        _reply->abort();
    _status = WindowsUpdateStatus::cancelled;
    _error = QStringLiteral("下载已取消");
    Q_EMIT changed();
}

void WindowsUpdateService::reset()
{
    // The aborted coroutine first reports cancelled from inside this call; the assignments below
    // then overwrite that with idle, so the order matters.
    if (_reply) {
        _cancelled = true;
        _reply->abort();
    }
    _status = WindowsUpdateStatus::idle;
    _progress = 0;
    _receivedBytes = 0;
    _totalBytes.reset();
    _error.reset();
    _filePath.reset();
    _verifiedSize.reset();
    Q_EMIT changed();
}

// A missing path or updater is logged and ends quietly, while a failed package check or launch
// throws, so callers must handle both outcomes.
QCoro::Task<void> WindowsUpdateService::restartAndUpdate()
{
    const QString p = QStringLiteral("[WindowsUpdateService] ");
    if (!_filePath || _filePath->isEmpty()) {
        base::printLine(p + QStringLiteral("错误: 更新文件路径为空"));
        co_return;
    }
    const QString updater = updateExePath();
    if (!QFileInfo(updater).isFile()) {
        base::printLine(p + QStringLiteral("错误: update.exe 不存在: ") + updater);
        co_return;
    }
    // Only a package that passed its checks and is still the file we wrote.
    if (!_verifiedSize || QFileInfo(*_filePath).size() != *_verifiedSize) {
        base::printLine(p + QStringLiteral("错误: 更新文件未通过校验"));
        throw std::runtime_error("更新文件未通过校验");
    }
    const QString dir = appDir();
    base::printLine(p + QStringLiteral("启动更新工具..."));
    base::printLine(p + QStringLiteral("  app-dir: ") + dir);
    base::printLine(p + QStringLiteral("  zip-path: ") + *_filePath);

    qint64 pid = 0;
    // Passed as a list, so a folder name containing spaces stays a single argument.
    const QStringList args{QStringLiteral("--app-dir"), dir, QStringLiteral("--zip-path"), *_filePath};
    // Detached, so the updater outlives this process.
    if (!QProcess::startDetached(updater, args, dir, &pid)) {
        base::printLine(p + QStringLiteral("启动更新工具失败: 无法启动 ") + updater);
        throw std::runtime_error("无法启动更新工具");
    }
    base::printLine(p + QStringLiteral("update.exe 已启动, pid: ") + QString::number(pid));
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    // Settings written during this run must reach the disk before we go.
    co_await ConfigServiceImpl::instance().flush();
    // The hook lets a test observe the exit code without ending its own process.
    // QCoreApplication::exit only asks the event loop to stop, so this coroutine still returns
    // normally.
    if (exitHook())
        exitHook()(0);
    else
        QCoreApplication::exit(0);
}

} // namespace tavrio
