#pragma once

#include "app/entity/space_config.h"

#include <qcoro/qcorotask.h>

namespace tavrio {

// Turns a space id into the space's files and folders.
class SpaceUtil final
{
public:
    static constexpr auto kDatabaseFileName = "tavrio_local.db";
    static constexpr auto kCacheFolderName = ".cache";

    // "" when no space is current (or the store is unopened).
    static QString getCurrentSpaceId();
    static QCoro::Task<QString> createDefaultSpace();
    static QCoro::Task<std::optional<SpaceConfig>> getCurrentSpaceConfig(const QString &spaceId);
    // Never fails: a space without a record or storage path uses the shared database folder.
    static QCoro::Task<QString> getDatabasePath(const QString &spaceId);
    // Fails with "没有空间配置" when the space or its storage path is missing.
    static QCoro::Task<QString> getDataDownloadCacheDir(const QString &spaceId);

    static QString databasePathFor(const std::optional<SpaceConfig> &space);
};

} // namespace tavrio
