#pragma once

#include "editor/block/image/assets_file_manager.h"

#include <QFile>
#include <QHash>

#include <vector>

namespace editor::test {

// Whoever watches an asset, told when the test says its file changed.
class FileWatchers
{
public:
    ZoltAssetsFileManager::FileWatch add(const QString &id, std::function<void()> changed)
    {
        auto watch = std::make_shared<std::pair<QString, std::function<void()>>>(id, std::move(changed));
        _watches.push_back(watch);
        return watch;
    }
    // Those still kept that watch `id`.
    void changed(const QString &id)
    {
        for (const auto &weak : std::vector(_watches)) {
            if (const auto watch = weak.lock(); watch && watch->first == id)
                watch->second();
        }
    }

private:
    std::vector<std::weak_ptr<std::pair<QString, std::function<void()>>>> _watches;
};

// Assets held in memory: id → local path; bytes are read from that path.
class FakeAssets final : public ZoltAssetsFileManager
{
public:
    QHash<QString, QString> paths;
    FileWatchers watchers;

    FileWatch watchFile(const QString &id, std::function<void()> changed) override
    {
        return watchers.add(id, std::move(changed));
    }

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
