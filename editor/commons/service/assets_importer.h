#pragma once

#include "editor/block/image/assets_file_manager.h"

namespace editor {

// The asset manager's side of bringing outside files in: the primitives the
// image import runs after it has checked a source.
class ZoltAssetsImporter : public ZoltAssetsFileManager
{
public:
    // GET with a 1 s connect time-out and no redirects, the body saved under
    // the download folder; none unless the answer is 200.
    virtual QCoro::Task<std::optional<QString>> downloadFile(QString url) = 0;
    // Copies a local file into a new asset folder and registers its upload.
    virtual QCoro::Task<std::optional<AssetFileInfo>> copyFile(QString localPath) = 0;
};

} // namespace editor
