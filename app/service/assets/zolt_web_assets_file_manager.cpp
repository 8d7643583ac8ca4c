#include "app/service/assets/zolt_web_assets_file_manager.h"

#include "app/service/content/content_support.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/data_change_hub.h"
#include "app/service/sync/zoltbak_service_impl.h"
#include "app/utils/file_utils.h"
#include "app/utils/sha256_util.h"
#include "base/background.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"
#include "base/safe_path.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/utils/tavrio_path_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUuid>

namespace tavrio {

using local_store::ZoltFileInfo;

namespace {

// Nobody waits on it: a refusal reads on the status bar, naming the file.
void queueUpload(const QString &spaceId, const QString &assetId)
{
    content::startDetached(ZoltFileServiceImpl::getInstance(spaceId).sendNewFile(assetId),
                           QStringLiteral("上传资源文件失败: "));
}

} // namespace

ZoltWebAssetsFileManager::ZoltWebAssetsFileManager(QString spaceId)
    : ZoltWebAssetsFileManager(spaceId, ZoltFileServiceImpl::getInstance(spaceId), &queueUpload)
{
}

ZoltWebAssetsFileManager::ZoltWebAssetsFileManager(QString spaceId, ZoltFileService &files, UploadQueue upload)
    : _state(std::make_shared<const State>(State{std::move(spaceId), &files, std::move(upload)}))
{
}

QString ZoltWebAssetsFileManager::mimeTypeFor(const QString &fileName)
{
    static const QMimeDatabase db;
    const QMimeType type = db.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QStringLiteral("application/octet-stream") : type.name();
}

QCoro::Task<QString> ZoltWebAssetsFileManager::getRootDir()
{
    return rootDirOf(_state);
}

QCoro::Task<QString> ZoltWebAssetsFileManager::rootDirOf(StatePtr state)
{
    const auto space = co_await SpaceConfigService::instance().queryConfig(state->spaceId);
    if (space && space->storagePath && !space->storagePath->isEmpty())
        co_return *space->storagePath;
    co_return co_await local_store::TavrioPathUtils::getTavrioPath();
}

QCoro::Task<QString> ZoltWebAssetsFileManager::getAssetFilePath(QString id, QString fileName,
                                                                std::optional<QString> subFolder)
{
    return assetFilePathOf(_state, std::move(id), std::move(fileName), std::move(subFolder));
}

QCoro::Task<QString> ZoltWebAssetsFileManager::assetFilePathOf(StatePtr state, QString id, QString fileName,
                                                               std::optional<QString> subFolder)
{
    const QString assets = co_await rootDirOf(state) + u'/' + QLatin1String(kAssetsFolderName);
    if (!base::isSafeName(id))
        throw base::UnsafePathError(id);
    QString folder = id;
    if (subFolder && !subFolder->isEmpty()) {
        if (!base::isSafeName(*subFolder))
            throw base::UnsafePathError(*subFolder);
        folder += QLatin1Char('/') + *subFolder;
    }
    const QString dir = base::requireInside(assets, folder);
    QDir().mkpath(dir);
    if (fileName.isEmpty()) {
        // Without a name: the first file already in the asset's folder.
        const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
        co_return names.isEmpty() ? dir : QString(dir + QLatin1Char('/') + names.first());
    }
    if (!base::isSafeName(fileName))
        throw base::UnsafePathError(fileName);
    co_return base::requireInside(assets, folder + QLatin1Char('/') + fileName);
}

QCoro::Task<bool> ZoltWebAssetsFileManager::insideAssets(StatePtr state, QString path)
{
    const QString assets = co_await rootDirOf(state) + u'/' + QLatin1String(kAssetsFolderName);
    co_return QDir::isAbsolutePath(path) && base::isInside(assets, path);
}

QCoro::Task<void> ZoltWebAssetsFileManager::ensureLocalCopy(StatePtr state, ZoltFileInfo record)
{
    const QString path = record.path.value_or(QString());
    // A path from another device that leaves this space's assets counts as no
    // copy; the download puts the file in its place and stores that path.
    if (!path.isEmpty() && co_await insideAssets(state, path) && QFileInfo(path).isFile())
        co_return;
    // Pointed into the assets first, so a download that fails never leaves a
    // path outside them for a viewer to open.
    if (!path.isEmpty()) {
        record.path = co_await assetFilePathOf(state, record.uuid, record.name.value_or(QString()), std::nullopt);
        co_await state->files->updateFileNotSend(record);
    }
    co_await state->files->downloadFile(record.uuid);
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::getFileInfo(QString id)
{
    return fileInfoOf(_state, std::move(id));
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::fileInfoOf(StatePtr state, QString id)
{
    const auto record = co_await state->files->queryFile(id);
    if (!record)
        co_return std::nullopt;
    co_await ensureLocalCopy(state, *record);
    const auto fresh = co_await state->files->queryFile(id);
    if (!fresh)
        co_return std::nullopt;
    ZoltAssetsFile asset;
    asset.uuid = fresh->uuid;
    asset.name = fresh->name.value_or(QString());
    asset.path = fresh->path.value_or(QString());
    asset.url = fresh->url.value_or(QString());
    asset.size = fresh->size.value_or(0);
    co_return asset;
}

QCoro::Task<std::optional<QByteArray>> ZoltWebAssetsFileManager::readFile(QString id)
{
    return readFileOf(_state, std::move(id));
}

QCoro::Task<std::optional<QByteArray>> ZoltWebAssetsFileManager::readFileOf(StatePtr state, QString id)
{
    const auto record = co_await state->files->queryFile(id);
    if (!record || !record->path)
        co_return std::nullopt;
    const QString path = *record->path;
    if (!(co_await insideAssets(state, path)) || !QFileInfo(path).isFile())
        co_return std::nullopt;
    co_return co_await base::runInBackground([path]() -> std::optional<QByteArray> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    });
}

ZoltFileInfo ZoltWebAssetsFileManager::newRecord(const State &state, const QString &id, const QString &sourceName,
                                                 const QString &path, qint64 size, const QString &hash)
{
    const qint64 now = base::Clock::current().nowMs();
    ZoltFileInfo info;
    info.uuid = id;
    info.name = id + FileUtils::getFileSuffix(sourceName);
    info.path = path;
    info.size = size;
    info.mimeType = mimeTypeFor(sourceName);
    info.hash = hash;
    info.storageType = QStringLiteral("local");
    if (auto *impl = dynamic_cast<ZoltFileServiceImpl *>(state.files))
        info.userId = impl->localUserId();
    info.createdOn = now;
    info.modifiedOn = now;
    info.deleted = false;
    return info;
}

QCoro::Task<void> ZoltWebAssetsFileManager::uploadFile(QString id, QString localPath)
{
    return uploadFileOf(_state, std::move(id), std::move(localPath));
}

QCoro::Task<void> ZoltWebAssetsFileManager::uploadFileOf(StatePtr state, QString id, QString localPath)
{
    base::printLine(QStringLiteral("upload assets file: ") + localPath);
    const QFileInfo file(localPath);
    if (!file.isFile())
        co_return;
    const QString hash = co_await Sha256Util::sha256File(localPath);
    co_await state->files->createFile(newRecord(*state, id, file.fileName(), localPath, file.size(), hash));
    state->upload(state->spaceId, id);
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::createFile(QString fileName, QByteArray bytes)
{
    return createFileOf(_state, std::move(fileName), std::move(bytes));
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::createFileOf(StatePtr state, QString fileName,
                                                                                  QByteArray bytes)
{
    base::printLine(QStringLiteral("create assets file: ") + fileName + QStringLiteral(" length: ")
                    + QString::number(bytes.size()));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString hash = Sha256Util::sha256Bytes(bytes);
    const QString storedName = id + FileUtils::getFileSuffix(fileName);
    const QString path = co_await assetFilePathOf(state, id, storedName, std::nullopt);
    const qint64 size = bytes.size();
    co_await base::runInBackground([path, bytes] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw base::Error(QStringLiteral("写入资源文件失败: ") + path);
    });
    co_await state->files->createFile(newRecord(*state, id, fileName, path, size, hash));
    state->upload(state->spaceId, id);
    ZoltAssetsFile asset;
    asset.uuid = id;
    asset.name = fileName;
    asset.path = path;
    asset.url = path;
    asset.size = size;
    co_return asset;
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::parseFile(QString source)
{
    base::printLine(QStringLiteral("parse assets file: ") + source);
    co_return co_await ZoltFileAssetsImporter::parseFile(source);
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltWebAssetsFileManager::writeImage(QByteArray bytes)
{
    base::printLine(QStringLiteral("write image file,length: ") + QString::number(bytes.size()));
    co_return co_await ZoltFileAssetsImporter::writeImage(bytes);
}

ZoltWebAssetsFileManager::FileWatch ZoltWebAssetsFileManager::watchFile(const QString &id,
                                                                        std::function<void()> changed)
{
    auto watch = std::make_shared<QObject>();
    QObject::connect(&DataChangeHub::instance(), &DataChangeHub::dataChanged, watch.get(),
                     [id, changed = std::move(changed)](const DataKindChange &change) {
        if (change.kind == ZoltbakDataType::file && (change.ids.isEmpty() || change.ids.contains(id)))
            changed();
    });
    return watch;
}

} // namespace tavrio
