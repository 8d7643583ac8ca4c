/*
 * Supplies the pictures of a map's nodes without making a paint wait on the network: a read is
 * answered from a finished fetch or the local file, and otherwise starts a detached fetch and
 * returns an empty image. A finished fetch stores its picture and emits pictureArrived, so the
 * next read of that id finds it. An id whose fetch came back empty waits until a file change asks
 * for it again.
 */
#include "app/view/desktop/note/mind_map_pictures.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/service/sync/data_change_hub.h"
#include "app/widgets/image/asset_image_reader.h"
#include "base/background.h"
#include "base/error.h"

#include <QDebug>
#include <QImageReader>
#include <QPointer>

namespace tavrio {

QCoro::Task<QImage> fetchMindMapPicture(QString spaceId, QString assetId)
{
    std::optional<ZoltAssetsFile> file;
    try {
        ZoltWebAssetsFileManager assets(spaceId);
        const QString rootDir = co_await assets.getRootDir();
        QImage local = co_await base::runInBackground([rootDir, assetId] { return readAssetImage(rootDir, assetId); });
        if (!local.isNull())
            co_return local;
        file = co_await assets.getFileInfo(assetId);
    } catch (const std::exception &e) {
        qWarning().noquote() << "[思维导图] 读取图片失败:" << base::errorMessage(e);
        co_return QImage();
    }
    if (!file || file->path.isEmpty())
        co_return QImage();
    co_return co_await base::runInBackground([path = file->path] {
        QImageReader reader(path);
        // Without this, a photo stored with an EXIF rotation would be shown unrotated.
        reader.setAutoTransform(true);
        return reader.read();
    });
}

MindMapPictures::MindMapPictures(QString spaceId, QString rootDir, QObject *parent)
    : QObject(parent), _spaceId(std::move(spaceId)), _rootDir(std::move(rootDir))
{
    connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, this, &MindMapPictures::onChange);
}

MindMapPictures::~MindMapPictures() = default;

QImage MindMapPictures::read(const QString &assetId)
{
    // Taking removes the entry, so a fetched picture is handed out once; a later read of the id
    // goes to the local file again.
    if (const auto it = _arrived.constFind(assetId); it != _arrived.constEnd())
        return _arrived.take(assetId);
    QImage local = readAssetImage(_rootDir, assetId);
    if (local.isNull() && !assetId.isEmpty())
        startFetch(assetId);
    return local;
}

void MindMapPictures::startFetch(const QString &assetId)
{
    if (_fetching.contains(assetId))
        return;
    _fetching.insert(assetId);
    _missing.remove(assetId);
    content::startDetached(fetch(assetId), QStringLiteral("[思维导图] 读取图片失败: "));
}

QCoro::Task<void> MindMapPictures::fetch(QString assetId)
{
    QPointer<MindMapPictures> self(this);
    QImage picture = co_await fetchMindMapPicture(_spaceId, assetId);
    // The object can be destroyed while the fetch is suspended, so no member is touched before
    // this check.
    if (!self)
        co_return;
    _fetching.remove(assetId);
    if (picture.isNull()) {
        _missing.insert(assetId);
        co_return;
    }
    _arrived.insert(assetId, std::move(picture));
    Q_EMIT pictureArrived(assetId);
}

void MindMapPictures::onChange(const DataKindChange &change)
{
    if (change.kind != ZoltbakDataType::file || _missing.isEmpty())
        return;
    // A file row came, or a file was fetched: the pictures it names are asked for again.
    QSet<QString> waiting;
    // A change without ids retries every missing picture. With ids {a, b} and _missing {b, c},
    // only b is retried and c keeps waiting.
    if (change.ids.isEmpty()) {
        waiting = std::exchange(_missing, {});
    } else {
        for (const QString &id : change.ids) {
            if (_missing.remove(id))
                waiting.insert(id);
        }
    }
    for (const QString &id : waiting)
        startFetch(id);
}

} // namespace tavrio
