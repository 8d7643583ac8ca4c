/*
 * An interface for finding the block file of an hour and the files due for upload, with an
 * implementation that holds the pairs in a list. Its coroutines serialise on one lock, while
 * containsPath and find read the list without taking it.
 */
#pragma once

#include "backup/src/config/zoltbak_config.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace backup {

class ZoltbakBlockFileUploadCache
{
public:
    virtual ~ZoltbakBlockFileUploadCache();
    virtual QCoro::Task<void> readCache() = 0;
    virtual QCoro::Task<void> writeCache() = 0;
    // Without a time, the current hour of the config's clock is used.
    virtual QCoro::Task<QString> getCurrentCacheFile(std::optional<QDateTime> time) = 0;
    virtual QCoro::Task<QStringList> getUploadFiles(bool finishedOnly) = 0;
    virtual QCoro::Task<void> removeFile(QString path) = 0;
};

// Hour key -> local block file, mirrored in "block_file_cache.json".
class ZoltbakBlockFileUploadCacheImpl final : public ZoltbakBlockFileUploadCache
{
public:
    explicit ZoltbakBlockFileUploadCacheImpl(ZoltbakConfig config);
    ~ZoltbakBlockFileUploadCacheImpl() override;

    QCoro::Task<void> readCache() override;
    QCoro::Task<void> writeCache() override;
    QCoro::Task<QString> getCurrentCacheFile(std::optional<QDateTime> time) override;
    QCoro::Task<QStringList> getUploadFiles(bool finishedOnly) override;
    QCoro::Task<void> removeFile(QString path) override;

    // Whether the path is still the cached file of some hour.
    bool containsPath(const QString &path) const;
    QString cacheFilePath() const;

private:
    std::optional<QString> find(const QString &key) const;

    ZoltbakConfig _config;
    QList<QPair<QString, QString>> _cache;  // creation order
    // Held while _cache is changed or the JSON file is read or written; released before a call to
    // writeCache, which acquires it.
    base::AsyncMutex _lock;
};

} // namespace backup
