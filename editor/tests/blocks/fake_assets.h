#pragma once

#include "editor/block/image/assets_file_manager.h"

#include <QFile>
#include <QHash>

namespace editor::test {

// Assets held in memory: id → local path; bytes are read from that path.
class FakeAssets final : public ZoltAssetsFileManager
{
public:
    QHash<QString, QString> paths;

    QCoro::Task<std::optional<AssetFileInfo>> getFileInfo(QString id) override
    {
        if (!paths.contains(id))
            co_return std::nullopt;
        co_return AssetFileInfo{.uuid = id, .name = id, .path = paths.value(id)};
    }
    QCoro::Task<std::optional<QByteArray>> readFile(QString id) override
    {
        QFile file(paths.value(id));
        if (!file.open(QIODevice::ReadOnly))
            co_return std::nullopt;
        co_return file.readAll();
    }
};

} // namespace editor::test
