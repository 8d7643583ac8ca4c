#include "editor/commons/util/image_source.h"

#include "base/safe_path.h"
#include "editor/commons/service/assets_importer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace editor {

namespace {

// Enough for every header the five readers look at.
constexpr qint64 headerBytes = 64 * 1024;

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
    QString path;
    if (source.startsWith(QLatin1String("http"))) {
        const auto downloaded = co_await assets.downloadFile(source);
        if (!downloaded) {
            refuse(ImageSourceRefusal::downloadFailed);
            co_return std::nullopt;
        }
        path = *downloaded;
    } else {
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
