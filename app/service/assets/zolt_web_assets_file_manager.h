#pragma once

#include "app/service/assets/zolt_assets_file.h"
#include "editor/commons/service/assets_file_store.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace local_store {
struct ZoltFileInfo;
}

namespace tavrio {

class ZoltFileService;

// The asset files of one space: each is a file record of the space's file
// service, kept under <storage folder>/assets/<id>/<name>, uploaded after it is
// made and fetched again when the local copy is missing. Ids and names come
// from synchronised records, so every path is built inside the assets folder.
class ZoltWebAssetsFileManager final : public editor::ZoltFileAssetsImporter
{
public:
    using UploadQueue = std::function<void(const QString &spaceId, const QString &assetId)>;

    explicit ZoltWebAssetsFileManager(QString spaceId);
    ZoltWebAssetsFileManager(QString spaceId, ZoltFileService &files, UploadQueue upload);

    const QString &spaceId() const { return _state->spaceId; }

    QCoro::Task<QString> getRootDir() override;
    // Throws base::UnsafePathError for an id or name that is not one plain name.
    QCoro::Task<QString> getAssetFilePath(QString id, QString fileName, std::optional<QString> subFolder = {});
    QCoro::Task<std::optional<ZoltAssetsFile>> getFileInfo(QString id) override;
    QCoro::Task<std::optional<QByteArray>> readFile(QString id) override;
    QCoro::Task<void> uploadFile(QString id, QString localPath) override;
    QCoro::Task<std::optional<ZoltAssetsFile>> createFile(QString fileName, QByteArray bytes) override;
    QCoro::Task<std::optional<ZoltAssetsFile>> parseFile(QString source) override;
    QCoro::Task<std::optional<ZoltAssetsFile>> writeImage(QByteArray bytes) override;
    // Told by the data-change hub: a record of the asset synced in, or its file fetched.
    FileWatch watchFile(const QString &id, std::function<void()> changed) override;

    static QString mimeTypeFor(const QString &fileName);

private:
    // What the asset work needs, shared with every call under way: an editor or
    // a viewer may let go of its manager while a lookup still waits on the
    // database, and that lookup must not read the manager after it is gone.
    struct State
    {
        QString spaceId;
        ZoltFileService *files;
        UploadQueue upload;
    };
    using StatePtr = std::shared_ptr<const State>;

    static QCoro::Task<QString> rootDirOf(StatePtr state);
    static QCoro::Task<QString> assetFilePathOf(StatePtr state, QString id, QString fileName,
                                                std::optional<QString> subFolder);
    static QCoro::Task<bool> insideAssets(StatePtr state, QString path);
    static QCoro::Task<void> ensureLocalCopy(StatePtr state, local_store::ZoltFileInfo record);
    static QCoro::Task<std::optional<ZoltAssetsFile>> fileInfoOf(StatePtr state, QString id);
    static QCoro::Task<std::optional<QByteArray>> readFileOf(StatePtr state, QString id);
    static QCoro::Task<void> uploadFileOf(StatePtr state, QString id, QString localPath);
    static QCoro::Task<std::optional<ZoltAssetsFile>> createFileOf(StatePtr state, QString fileName, QByteArray bytes);
    static local_store::ZoltFileInfo newRecord(const State &state, const QString &id, const QString &sourceName,
                                               const QString &path, qint64 size, const QString &hash);

    StatePtr _state;
};

} // namespace tavrio
