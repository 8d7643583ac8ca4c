#pragma once

#include "base/time_uuid.h"
#include "editor/commons/service/assets_importer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace editor::test {

// Assets in a folder of the test: downloads answer from a table of URLs,
// copies land in assets/<id>/ and are recorded.
class FakeImporter final : public ZoltAssetsImporter
{
public:
    explicit FakeImporter(QString root) : root(std::move(root)) {}

    QString root;
    QHash<QString, QByteArray> web;      // url -> body answered with 200
    QHash<QString, AssetFileInfo> known; // asset id -> record
    QStringList copiedSources;
    QStringList lookups;
    QStringList downloads;
    QList<QByteArray> created;

    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString id) override
    {
        lookups << id;
        if (!known.contains(id))
            co_return std::nullopt;
        co_return known.value(id);
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> downloadFile(QString url) override
    {
        downloads << url;
        if (!web.contains(url))
            co_return std::nullopt;
        QDir().mkpath(root + "/download");
        const QString path = root + "/download/" + base::newTimeUuid();
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(web.value(url));
        co_return path;
    }
    QCoro::Task<std::optional<AssetFileInfo>> copyFile(QString localPath) override
    {
        copiedSources << localPath;
        const QString id = "asset-" + QString::number(copiedSources.size());
        QDir().mkpath(root + "/assets/" + id);
        const QString target = root + "/assets/" + id + "/" + id + ".png";
        QFile::copy(localPath, target);
        co_return AssetFileInfo{.uuid = id, .path = target};
    }
    QCoro::Task<std::optional<AssetFileInfo>> createFile(QString, QByteArray bytes) override
    {
        created << bytes;
        const QString id = "created-" + QString::number(created.size());
        QDir().mkpath(root + "/assets/" + id);
        const QString target = root + "/assets/" + id + "/" + id + ".png";
        QFile file(target);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        co_return AssetFileInfo{.uuid = id, .path = target};
    }
};

// A valid PNG of the given size.
QByteArray pngBytes(int width, int height);

} // namespace editor::test
