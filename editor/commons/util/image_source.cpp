#include "editor/commons/util/image_source.h"

#include "base/safe_path.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/image.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

namespace editor {

namespace {

// Enough for every header the five readers look at.
constexpr qint64 headerBytes = 64 * 1024;

// A file: URL as the local path it names (its escapes read, its dots folded),
// then checked as that path is; empty for one naming another machine's file.
std::optional<QString> fileUrlPath(const QString &source)
{
    if (!source.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return std::nullopt;
    const QUrl url(source, QUrl::StrictMode);
    const QString host = url.host();
    if (!url.isValid() || !url.isLocalFile() || url.hasQuery() || url.hasFragment()
        || !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
        return QString();
    // Qt reads a named host, localhost too, as a network share.
    return QDir::cleanPath(host.isEmpty() ? url.toLocalFile() : url.path(QUrl::FullyDecoded));
}

std::optional<QString> localPathFor(const QString &source, const HtmlOrigin &origin, ImageSourceRefusal &refusal)
{
    const QString &path = source;
    if (origin.kind == HtmlOrigin::Kind::user)
        return path;
    if (origin.kind == HtmlOrigin::Kind::clipboard) {
        const QString wanted = QFileInfo(path).absoluteFilePath();
        for (const QString &listed : origin.localFiles) {
            if (QDir::isAbsolutePath(path) && QFileInfo(listed).absoluteFilePath() == wanted)
                return path;
        }
        refusal = ImageSourceRefusal::notListed;
        return std::nullopt;
    }
    if (origin.folder.isEmpty()) {
        refusal = ImageSourceRefusal::outsideFolder;
        return std::nullopt;
    }
    if (QDir::isAbsolutePath(path)) {
        if (!base::isInside(origin.folder, path)) {
            refusal = ImageSourceRefusal::outsideFolder;
            return std::nullopt;
        }
        return path;
    }
    auto resolved = base::resolveInside(origin.folder, path);
    // A symbolic link inside the folder may still point out of it.
    if (!resolved || !base::isInside(origin.folder, *resolved)) {
        refusal = ImageSourceRefusal::outsideFolder;
        return std::nullopt;
    }
    return resolved;
}

// The bytes of a base64 `data:image/...` URL; none for any other.
std::optional<QByteArray> dataUrlImage(const QString &source)
{
    static const QLatin1String prefix("data:image/");
    const qsizetype comma = source.indexOf(u',');
    if (!source.startsWith(prefix, Qt::CaseInsensitive) || comma < 0)
        return std::nullopt;
    const QStringView header = QStringView(source).left(comma);
    if (!header.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(QStringView(source).mid(comma + 1).toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Whether the bytes carry an image size: a header alone is not a picture.
bool hasImageSize(const QByteArray &bytes)
{
    try {
        return !readImageBytesSize(bytes).isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// The asset id of an `assets/<id>` reference, one plain folder name.
std::optional<QString> ownAssetId(const QString &source)
{
    static const QLatin1String prefix("assets/");
    if (!source.startsWith(prefix))
        return std::nullopt;
    const QString id = source.mid(prefix.size());
    if (id.isEmpty() || id.contains(u'/') || id.contains(u'\\') || id == QLatin1String(".")
        || id == QLatin1String(".."))
        return std::nullopt;
    return id;
}

} // namespace

bool fileHeaderIsImage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return isValidImage(file.read(headerBytes));
}

QCoro::Task<std::optional<AssetFileInfo>> importImageSource(ZoltAssetsImporter &assets, QString source,
                                                            HtmlOrigin origin, ImageSourceRefusal *refusal)
{
    ImageSourceRefusal why = ImageSourceRefusal::none;
    auto refuse = [&](ImageSourceRefusal reason) {
        why = reason;
        if (refusal)
            *refusal = why;
    };
    if (refusal)
        *refusal = ImageSourceRefusal::none;
    if (source.isEmpty()) {
        refuse(ImageSourceRefusal::empty);
        co_return std::nullopt;
    }
    if (source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const auto bytes = dataUrlImage(source);
        if (!bytes || !isValidImage(*bytes) || !hasImageSize(*bytes)) {
            refuse(ImageSourceRefusal::notAnImage);
            co_return std::nullopt;
        }
        const auto stored = co_await assets.createFile(QStringLiteral("image.png"), *bytes);
        if (!stored)
            refuse(ImageSourceRefusal::missing);
        co_return stored;
    }
    if (origin.kind == HtmlOrigin::Kind::pastedText) {
        const auto id = ownAssetId(source);
        const auto own = id ? co_await assets.getFileInfo(*id) : std::nullopt;
        if (!own || own->path.isEmpty() || !QFileInfo(own->path).isFile()) {
            refuse(id ? ImageSourceRefusal::missing : ImageSourceRefusal::notAllowed);
            co_return std::nullopt;
        }
        co_return own;
    }
    QString path;
    if (source.startsWith(QLatin1String("http"))) {
        const auto downloaded = co_await assets.downloadFile(source);
        if (!downloaded) {
            refuse(ImageSourceRefusal::downloadFailed);
            co_return std::nullopt;
        }
        path = *downloaded;
    } else {
        if (const auto named = fileUrlPath(source)) {
            if (named->isEmpty()) {
                refuse(ImageSourceRefusal::missing);
                co_return std::nullopt;
            }
            source = *named;
        }
        const auto local = localPathFor(source, origin, why);
        if (!local) {
            refuse(why);
            co_return std::nullopt;
        }
        path = *local;
        if (!QFileInfo(path).isFile()) {
            refuse(ImageSourceRefusal::missing);
            co_return std::nullopt;
        }
    }
    // Everything copied here is uploaded to sync storage: never a file that
    // is not an image, whatever its name says.
    if (!fileHeaderIsImage(path)) {
        refuse(ImageSourceRefusal::notAnImage);
        co_return std::nullopt;
    }
    co_return co_await assets.copyFile(path);
}

} // namespace editor
