/*
 * Keeps one process-wide list of open space files behind a single lock. getInstance() looks up its
 * path there and, when no open handle is found, opens one and stores it; close() and
 * resetForTesting() empty the list. The default path comes from the documents folder and the
 * schema version from the migration list.
 */
#include "local_store/src/database/local_database.h"

#include "base/app_context.h"
#include "base/app_paths.h"
#include "base/async_mutex.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "local_store/src/database/migrations/migration_runner.h"

#include <QDebug>
#include <QDir>
#include <QList>
#include <QPair>

#include <vector>

namespace local_store {

namespace {

struct Cache
{
    base::AsyncMutex lock;
    QList<QPair<QString, std::shared_ptr<DatabaseHandle>>> handles; // insertion order
};

Cache &cache()
{
    static Cache c;
    [[maybe_unused]] static const bool registered = base::registerReset(&LocalDatabase::resetForTesting);
    return c;
}

} // namespace

int LocalDatabase::databaseVersion()
{
    static const int version = MigrationRunner::instance().currentVersion();
    return version;
}

QString LocalDatabase::defaultDatabasePath()
{
    QString docs = base::documentsDir();
    if (docs.isEmpty())
        docs = QDir::tempPath();
    return QString(docs + QLatin1Char('/') + QLatin1String(kDefaultFileName));
}

// Runs while getInstance() holds the cache lock. A closed handle is taken out of the list here, so
// the new one can be appended without leaving two entries for a key; that single entry is also why
// the loop may stop after removeAt().
static std::shared_ptr<DatabaseHandle> cachedOpenHandle(const QString &key)
{
    auto &handles = cache().handles;
    for (qsizetype i = 0; i < handles.size(); ++i) {
        if (handles[i].first != key)
            continue;
        std::shared_ptr<DatabaseHandle> found = handles[i].second;
        if (found && found->isOpen())
            return found;
        handles.removeAt(i);
        break;
    }
    return nullptr;
}

QCoro::Task<std::shared_ptr<DatabaseHandle>> LocalDatabase::getInstance(std::optional<QString> path)
{
    const QString key = path.has_value() ? *path : defaultDatabasePath();
    base::AsyncMutex::Guard guard = co_await cache().lock.scopedLock();
    std::shared_ptr<DatabaseHandle> handle = cachedOpenHandle(key);
    if (!handle) {
        // Once the services go nothing opens a database: a late caller resolves
        // its space's path after the space is gone and would make a stray file
        // by the fallback path.
        if (!base::AppContext::mayCreate(base::AppContext::Tier::service)) {
            qWarning().noquote() << "[LocalDatabase] not opened after shutdown began:" << key;
            throw base::Error(QStringLiteral("database opened after shutdown began: ") + key);
        }
        // The lock stays held across the open, so a second caller waits and then finds the stored
        // handle. If open() throws, the cache is unchanged and the next call tries again.
        auto fresh = std::make_shared<DatabaseHandle>(key);
        co_await fresh->open();
        cache().handles.append({key, fresh});
        handle = fresh;
    }
    co_return handle;
}

QCoro::Task<void> LocalDatabase::close()
{
    // Copied first because each co_await below can let other code change the cache under an
    // iterator.
    std::vector<std::shared_ptr<DatabaseHandle>> open;
    for (const auto &entry : cache().handles) {
        if (entry.second && entry.second->isOpen())
            open.push_back(entry.second);
    }
    for (size_t i = 0; i < open.size(); ++i)
        co_await open[i]->close();
    cache().handles.clear();
}

void LocalDatabase::resetForTesting()
{
    // Handles close on destruction (their executor finishes its jobs first).
    cache().handles.clear();
}

} // namespace local_store
