#include "app/view/desktop/note/note_image_controllers.h"

#include "app/service/assets/zolt_web_assets_file_manager.h"
#include "app/service/content/content_support.h"
#include "app/utils/space_util.h"
#include "editor/commons/entity/zolt_assets_file.h"

#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace tavrio {

QString NoteImagePaths::normalizePath(const QString &path)
{
    static const QRegularExpression wrapped(QStringLiteral("Directory: '(.+)'"));
    if (!path.startsWith(QStringLiteral("Directory: '")) || !path.endsWith(QLatin1Char('\'')))
        return path;
    const auto match = wrapped.match(path);
    return match.hasMatch() ? match.captured(1) : path;
}

std::optional<QString> NoteImagePaths::normalizePath(const std::optional<QString> &path)
{
    return path ? std::optional<QString>(normalizePath(*path)) : std::nullopt;
}

QStringList NoteImagePaths::getImageUuid(const QString &text)
{
    static const QRegularExpression uuid(
        QStringLiteral("([0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12})"));
    QStringList found;
    for (auto it = uuid.globalMatch(text); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

ImageController::ImageController(QString uuid_, QString spaceId, QObject *parent) : QObject(parent), uuid(std::move(uuid_))
{
    const QString space = spaceId.isEmpty() ? SpaceUtil::getCurrentSpaceId() : spaceId;
    _lookup = [space](QString id) -> QCoro::Task<std::optional<editor::ZoltAssetsFile>> {
        ZoltWebAssetsFileManager assets(space);
        co_return co_await assets.getFileInfo(id);
    };
}

ImageController::~ImageController() = default;

void ImageController::onInit()
{
    if (initialized)
        return;
    initialized = true;
    // A failure leaves the retry face; the reason goes to the log.
    content::startDetached(refresh(), QStringLiteral("加载图片失败"));
}

void ImageController::onReplace(const ImageController &old)
{
    uuid = old.uuid;
    isRemote = old.isRemote;
    notFound = old.notFound;
    path = old.path;
    initialized = old.initialized;
}

QCoro::Task<void> ImageController::refresh()
{
    QPointer<ImageController> self(this);
    _loading = true;
    notFound = false;
    isRemote = false;
    path.clear();
    Q_EMIT updateView();
    std::optional<editor::ZoltAssetsFile> record;
    try {
        record = co_await _lookup(uuid);
    } catch (...) {
        if (self) {
            _loading = false;
            Q_EMIT updateView();
        }
        throw;
    }
    if (!self)
        co_return;
    _loading = false;
    if (!record) {
        notFound = true;
        Q_EMIT updateView();
        co_return;
    }
    QString source = NoteImagePaths::normalizePath(record->path);
    if (source.isEmpty())
        source = NoteImagePaths::normalizePath(record->url);
    path = source;
    isRemote = path.startsWith(QStringLiteral("http"));
    notFound = path.isEmpty();
    Q_EMIT updateView();
}

NoteImageController::NoteImageController(QString path_, QObject *parent) : QObject(parent), path(std::move(path_)) {}

void NoteImageController::onDidUpdateWidget(const NoteImageController &old)
{
    hasImage = old.hasImage;
    path = old.path;
}

void NoteImageController::loadImage()
{
    _loading = true;
    if (!path.isEmpty()) {
        if (QFileInfo(NoteImagePaths::normalizePath(path)).isFile())
            hasImage = true;
        else if (!NoteImagePaths::getImageUuid(path).isEmpty())
            hasImage = true;
    }
    _loading = false;
    Q_EMIT updateView();
}

} // namespace tavrio
