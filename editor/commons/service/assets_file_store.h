#pragma once

#include "editor/commons/service/assets_importer.h"

#include <QString>

namespace editor {

// Asset files on disk under the space's root: one folder per asset under
// "assets", downloads under "download". The space supplies the root and the
// upload of a new asset.
class ZoltFileAssetsImporter : public ZoltAssetsImporter
{
public:
    struct DownloadLimits
    {
        // A connection not made (and the request not sent) this long after
        // the socket starts connecting ends the request.
        int connectTimeoutMs = 1000;
        // The whole request, body included.
        int totalTimeoutMs = 60 * 1000;
        qint64 maxBytes = 50LL * 1024 * 1024;
    };

    // The folders under the root it makes.
    static constexpr auto kAssetsFolderName = "assets";
    static constexpr auto kDownloadFolderName = "download";

    ZoltFileAssetsImporter();
    ~ZoltFileAssetsImporter() override;

    virtual QCoro::Task<QString> getRootDir() = 0;
    virtual QCoro::Task<void> uploadFile(QString id, QString path) = 0;

    QCoro::Task<QString> getAssetsDir();
    QCoro::Task<QString> getDownloadDir();
    // The path of an asset's file, its folder created when missing; without
    // a name the first file already there, else the folder + "/" + id.
    QCoro::Task<QString> getAssetFilePath(QString id, QString fileName = {});

    // An image from a web URL or a local path as a new asset; none when the
    // source is empty, missing, not an image or not answered with 200.
    QCoro::Task<std::optional<AssetFileInfo>> parseFile(QString source) override;
    // Encoded image bytes stored as a new PNG asset of the same pixel size,
    // its upload started but not awaited; throws when the bytes are no image
    // the editor reads.
    virtual QCoro::Task<std::optional<AssetFileInfo>> writeImage(QByteArray bytes);

    // Only a body that is an image is stored.
    QCoro::Task<std::optional<QString>> downloadFile(QString url) override;
    QCoro::Task<std::optional<AssetFileInfo>> copyFile(QString localPath) override;

    DownloadLimits limits;

private:
    void startUpload(QString id, QString path);
};

// The suffix of a path's last component from its first dot, only
// [A-Za-z0-9.] kept and at most 16 characters, so that nothing from outside
// can steer the file's place.
QString assetFileSuffix(const QString &pathOrName);
// A file name reduced the same way: [A-Za-z0-9.] of its last component.
QString safeAssetFileName(const QString &name);

} // namespace editor
