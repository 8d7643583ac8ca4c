#pragma once

#include "local_store/src/database/database_handle.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <memory>
#include <optional>

namespace local_store {

// Hands out the one open handle of each space file, keyed by the path text
// exactly as given. Every open runs under one lock, so two first requests for
// a path open it once.
class LocalDatabase final
{
public:
    static constexpr const char *kDefaultFileName = "tavrio_local.db";

    static QCoro::Task<std::shared_ptr<DatabaseHandle>> getInstance(std::optional<QString> path = std::nullopt);
    // Closes every cached handle that is still open and empties the cache.
    static QCoro::Task<void> close();

    static int databaseVersion();
    static QString defaultDatabasePath();
    static void resetForTesting();
};

} // namespace local_store
