#pragma once

#include "editor/commons/entity/zolt_assets_file.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace editor {

using AssetFileInfo = ZoltAssetsFile;

// The asset files of the open document's space.
class ZoltAssetsFileManager
{
public:
    virtual ~ZoltAssetsFileManager() = default;
    virtual QCoro::Task<std::optional<ZoltAssetsFile>> getFileInfo(QString id) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> readFile(QString id) = 0;
    // Bytes stored as a new asset named by its id and the name's suffix;
    // none where the space keeps no files.
    virtual QCoro::Task<std::optional<ZoltAssetsFile>> createFile(QString fileName, QByteArray bytes);
    // A web URL or a local path imported as a new asset; none where the
    // space imports nothing.
    virtual QCoro::Task<std::optional<ZoltAssetsFile>> parseFile(QString source);
    // `changed` runs each time the asset's record or local copy changes (its
    // file fetched, its record synced in) for as long as the handle is
    // kept; the handle needs nothing of this store. None where the store
    // tells nothing.
    using FileWatch = std::shared_ptr<void>;
    virtual FileWatch watchFile(const QString &id, std::function<void()> changed);
};

} // namespace editor
