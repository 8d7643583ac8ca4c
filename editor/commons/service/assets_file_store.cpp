#include "editor/commons/service/assets_file_store.h"

#include "base/safe_path.h"
#include "base/signal_within.h"

#include "editor/commons/util/image.h"
#include "editor/commons/util/image_source.h"
#include "editor/commons/util/image_utils.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <memory>

namespace editor {

namespace {

// Asset ids are file record ids like every other of the app: random, telling nothing of when
// or where they were made.
QString newAssetId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

constexpr qsizetype maxSuffixLength = 16;

QString lastComponent(const QString &path)
{
    QString normal = path;
    normal.replace(u'\\', u'/');
    return normal.mid(normal.lastIndexOf(u'/') + 1);
}

QString keepPlain(const QString &text)
{
    QString out;
    for (const QChar c : text)
        if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.')
            out += c;
    return out;
}

QString suffixFromHeaders(const QNetworkReply &reply)
{
    const QString disposition = QString::fromUtf8(reply.rawHeader("content-disposition"));
    if (disposition.isEmpty()) {
        const QString type = QString::fromUtf8(reply.rawHeader("content-type")).section(u';', 0, 0).trimmed();
        const QString last = type.section(u'/', -1);
        return last.isEmpty() ? QString() : assetFileSuffix(QStringLiteral("x.") + last);
    }
    const qsizetype at = disposition.indexOf(QLatin1String("filename="));
    if (at < 0)
        return {};
    QString name = disposition.mid(at + 9);
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    return assetFileSuffix(name);
}

} // namespace

void ZoltFileAssetsImporter::startUpload(QString id, QString path)
{
    [](QCoro::Task<void> upload, QString id) -> QCoro::Task<void> {
        try {
            co_await std::move(upload);
        } catch (const std::exception &error) {
            qWarning().noquote() << "asset upload failed:" << id << error.what();
        }
    }(uploadFile(id, path), id);
}

QString assetFileSuffix(const QString &pathOrName)
{
    const QString name = lastComponent(pathOrName);
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return {};
    return keepPlain(name.mid(dot)).left(maxSuffixLength);
}

QString safeAssetFileName(const QString &name)
{
    return keepPlain(lastComponent(name));
}

ZoltFileAssetsImporter::ZoltFileAssetsImporter() = default;
ZoltFileAssetsImporter::~ZoltFileAssetsImporter() = default;

QCoro::Task<QString> ZoltFileAssetsImporter::getAssetsDir()
{
    co_return co_await getRootDir() + u'/' + QLatin1String(kAssetsFolderName);
}

QCoro::Task<QString> ZoltFileAssetsImporter::getDownloadDir()
{
    co_return co_await getRootDir() + u'/' + QLatin1String(kDownloadFolderName);
}

QCoro::Task<QString> ZoltFileAssetsImporter::getAssetFilePath(QString id, QString fileName)
{
    // The id comes from stored documents and pasted HTML: one plain folder
    // name under assets/, or nothing is made at all.
    const QString assets = co_await getAssetsDir();
    if (!base::isSafeName(id))
        throw base::UnsafePathError(id);
    const QString dir = base::requireInside(assets, id);
    QDir().mkpath(dir);
    if (!fileName.isNull()) {
        // Our own names are the id and a suffix; the id (hex and hyphens)
        // stays as it is, everything else keeps only plain characters.
        static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9-]+$"));
        QString name = fileName.startsWith(id) && plainId.match(id).hasMatch() ? id + keepPlain(fileName.mid(id.size()))
                                                                               : safeAssetFileName(fileName);
        // A name with nothing plain left (or only dots) falls back to the id.
        if (name.isEmpty() || keepPlain(name).remove(u'.').isEmpty())
            name = id;
        co_return dir + u'/' + name;
    }
    const QStringList entries = QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (!entries.isEmpty())
        co_return dir + u'/' + entries.first();
    co_return dir + u'/' + id;
}

QCoro::Task<std::optional<QString>> ZoltFileAssetsImporter::downloadFile(QString url)
{
    const QString downloadDir = co_await getDownloadDir();
    const DownloadLimits limits = this->limits;
    QDir().mkpath(downloadDir);

    // Nothing of the request lives in this frame: Qt may still be inside the
    // reply (a reset or a failed lookup ends it from inside its socket's
    // handlers) when this coroutine goes on, so the manager, the reply and
    // the timers go with deleteLater once our handlers are cut.
    auto *network = new QNetworkAccessManager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QPointer<QNetworkReply> reply = network->get(request);
    auto *deadline = new QTimer(network);
    deadline->setSingleShot(true);
    // The connect time-out runs from the socket's connecting until the
    // request is out: neither the manager's own start-up on a busy machine
    // nor a server that is slow to answer or pauses mid-body counts, only
    // the overall deadline bounds those.
    auto *connecting = new QTimer(network);
    connecting->setSingleShot(true);
    struct Outcome
    {
        bool tooLarge = false;
        bool timedOut = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    QNetworkReply *r = reply.data();
    QList<QMetaObject::Connection> handlers;
    const auto release = qScopeGuard([network, reply, deadline, connecting, &handlers] {
        for (const QMetaObject::Connection &handler : handlers)
            QObject::disconnect(handler);
        deadline->stop();
        connecting->stop();
        if (reply) {
            if (reply->isRunning())
                reply->abort();
            reply->deleteLater();
        }
        network->deleteLater();
    });
    // A body past the cap or a request past the deadline is dropped whole,
    // so a huge or endless answer never fills memory.
    handlers << QObject::connect(r, &QNetworkReply::metaDataChanged, r, [r, outcome, limits] {
        const QVariant length = r->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes) {
            outcome->tooLarge = true;
            r->abort();
        }
    });
    handlers << QObject::connect(r, &QNetworkReply::readyRead, r, [r, outcome, limits] {
        if (r->bytesAvailable() > limits.maxBytes) {
            outcome->tooLarge = true;
            r->abort();
        }
    });
    handlers << QObject::connect(deadline, &QTimer::timeout, r, [r, outcome] {
        outcome->timedOut = true;
        r->abort();
    });
    handlers << QObject::connect(connecting, &QTimer::timeout, r, [r, outcome] {
        outcome->timedOut = true;
        r->abort();
    });
    handlers << QObject::connect(r, &QNetworkReply::socketStartedConnecting, connecting,
                                 [connecting, limits] { connecting->start(limits.connectTimeoutMs); });
    handlers << QObject::connect(r, &QNetworkReply::requestSent, connecting, [connecting] { connecting->stop(); });
    deadline->start(limits.totalTimeoutMs);
    // Resumed from the event loop, never inside the reply's own emission.
    if (!r->isFinished())
        co_await base::signalWithin(r, &QNetworkReply::finished, std::nullopt);
    if (!reply) {
        qWarning().noquote() << "asset download ended without an answer:" << url;
        co_return std::nullopt;
    }
    deadline->stop();
    connecting->stop();

    if (outcome->tooLarge) {
        qWarning().noquote() << "asset download over" << limits.maxBytes << "bytes, dropped:" << url;
        co_return std::nullopt;
    }
    if (outcome->timedOut) {
        qWarning().noquote() << "asset download timed out:" << url;
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError
        || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        qWarning().noquote() << "asset download failed:" << url << reply->errorString();
        co_return std::nullopt;
    }
    QString suffix = assetFileSuffix(QUrl(url).path());
    if (suffix.isEmpty())
        suffix = suffixFromHeaders(*reply);
    const QByteArray body = reply->readAll();
    if (body.size() > limits.maxBytes)
        co_return std::nullopt;
    if (!isValidImage(body)) {
        qWarning().noquote() << "asset download is no image, dropped:" << url;
        co_return std::nullopt;
    }
    const QString path = downloadDir + u'/' + newAssetId() + suffix;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(body) != body.size())
        throw std::runtime_error("无法写入下载文件: " + path.toStdString());
    co_return path;
}

QCoro::Task<std::optional<AssetFileInfo>> ZoltFileAssetsImporter::parseFile(QString source)
{
    if (source.isEmpty())
        co_return std::nullopt;
    co_return co_await importImageSource(*this, source, HtmlOrigin::user());
}

QCoro::Task<std::optional<AssetFileInfo>> ZoltFileAssetsImporter::writeImage(QByteArray bytes)
{
    const QString id = newAssetId();
    const std::optional<QByteArray> png = ImageUtils::toPng(bytes);
    if (!png)
        co_return std::nullopt;
    const QString target = co_await getAssetFilePath(id, id + QStringLiteral(".png"));
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*png) != png->size())
        throw std::runtime_error("无法写入图片文件: " + target.toStdString());
    file.close();
    // The asset is usable at once; its upload goes on by itself.
    startUpload(id, target);
    AssetFileInfo info;
    info.uuid = id;
    info.path = target;
    co_return info;
}

QCoro::Task<std::optional<AssetFileInfo>> ZoltFileAssetsImporter::copyFile(QString localPath)
{
    const QString id = newAssetId();
    const QString target = co_await getAssetFilePath(id, id + assetFileSuffix(localPath));
    QFile::remove(target);
    if (!QFile::copy(localPath, target))
        throw std::runtime_error("无法复制文件: " + localPath.toStdString());
    co_await uploadFile(id, target);
    AssetFileInfo info;
    info.uuid = id;
    info.path = target;
    co_return info;
}

} // namespace editor
