/*
 * Defaults for a store that neither creates, imports nor watches assets: the two tasks finish at
 * once with none, and the watch is null.
 */
#include "editor/block/image/assets_file_manager.h"

namespace editor {

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltAssetsFileManager::createFile(QString, QByteArray)
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<ZoltAssetsFile>> ZoltAssetsFileManager::parseFile(QString)
{
    co_return std::nullopt;
}

ZoltAssetsFileManager::FileWatch ZoltAssetsFileManager::watchFile(const QString &, std::function<void()>)
{
    return {};
}

} // namespace editor
