/*
 * Pairs hour keys with local block file paths, in a list held in memory and mirrored to a JSON
 * file. The list is loaded at construction; getCurrentCacheFile adds a path when an hour is first
 * asked for, getUploadFiles picks the paths to send and removeFile drops one. Methods that change
 * the list do so under _lock, leave that scope, and then call writeCache, which takes the same
 * lock itself.
 */
#include "backup/src/service/data/zoltbak_block_file_upload_cache_impl.h"

#include "backup/src/logger/zoltbak_logger.h"
#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "base/json_util.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace backup {

ZoltbakBlockFileUploadCache::~ZoltbakBlockFileUploadCache() = default;

ZoltbakBlockFileUploadCacheImpl::ZoltbakBlockFileUploadCacheImpl(ZoltbakConfig config) : _config(std::move(config))
{
    // A QCoro task starts running when it is called, so the load begins here without an await;
    // parse errors are logged inside it.
    readCache();
}

ZoltbakBlockFileUploadCacheImpl::~ZoltbakBlockFileUploadCacheImpl() = default;

QString ZoltbakBlockFileUploadCacheImpl::cacheFilePath() const
{
    return QString(_config.getLocalPublicBlockDir() + QStringLiteral("/block_file_cache.json"));
}

std::optional<QString> ZoltbakBlockFileUploadCacheImpl::find(const QString &key) const
{
    for (const auto &entry : _cache) {
        if (entry.first == key)
            return entry.second;
    }
    return std::nullopt;
}

bool ZoltbakBlockFileUploadCacheImpl::containsPath(const QString &path) const
{
    for (const auto &entry : _cache) {
        if (entry.second == path)
            return true;
    }
    return false;
}

// Values are checked while filling a separate list, so one entry that is not text rejects the
// whole file and leaves the cache empty. Entries whose block file is gone are dropped, and the
// JSON is then rewritten.
QCoro::Task<void> ZoltbakBlockFileUploadCacheImpl::readCache()
{
    bool removed = false;
    {
        auto guard = co_await _lock.scopedLock();
        const QString path = cacheFilePath();
        if (!QFile::exists(path))
            co_return;
        try {
            const base::Json json = base::parseJson(FileUtils::readText(path));
            if (!json.is_object())
                throw BackupError(QStringLiteral("not a JSON object"));
            QList<QPair<QString, QString>> loaded;
            for (auto it = json.begin(); it != json.end(); ++it) {
                if (!it.value().is_string())
                    throw BackupError(QStringLiteral("value is not a text"));
                loaded.append({base::fromStd(it.key()), base::fromStd(it.value().get<std::string>())});
            }
            _cache.clear();
            for (const auto &entry : loaded) {
                if (QFile::exists(entry.second))
                    _cache.append(entry);
                else
                    removed = true;
            }
        } catch (const std::exception &e) {
            _cache.clear();
            removed = false;
            _config.log().error(QString(QStringLiteral("读取block文件缓存失败: ") + errorText(e)));
        }
    }
    if (removed)
        co_await writeCache();
}

// Rewrites the whole file from the list. A failure is only logged, so callers carry on with the
// list in memory.
QCoro::Task<void> ZoltbakBlockFileUploadCacheImpl::writeCache()
{
    auto guard = co_await _lock.scopedLock();
    try {
        base::Json json = base::Json::object();
        for (const auto &entry : _cache)
            json[base::toStd(entry.first)] = base::toStd(entry.second);
        FileUtils::writeText(cacheFilePath(), base::jsonToString(json));
    } catch (const std::exception &e) {
        _config.log().error(QString(QStringLiteral("写入block文件缓存失败: ") + errorText(e)));
    }
}

QCoro::Task<QString> ZoltbakBlockFileUploadCacheImpl::getCurrentCacheFile(std::optional<QDateTime> time)
{
    const QString key = FileUtils::getTimeFilePath(time ? *time : _config.nowLocal());
    // Quick answer without the lock. A miss is looked up again under it, because another call may
    // have added the key while this one waited, and the hour would get two files.
    if (auto path = find(key))
        co_return *path;
    bool created = false;
    QString result;
    {
        auto guard = co_await _lock.scopedLock();
        if (auto path = find(key)) {
            result = *path;
        } else {
            const QString dir = _config.getLocalPublicBlockDir();
            if (!QDir(dir).exists() && !QDir().mkpath(dir))
                throw fileSystemError(QStringLiteral("无法创建文件夹"), dir);
            // Only the path is made up here, not the file. The UUID keeps it distinct from an
            // earlier file of the same hour that was already removed.
            result = QString(dir + u'/' + key + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces)
                             + QStringLiteral(".txt"));
            _cache.append({key, result});
            created = true;
        }
    }
    if (created)
        co_await writeCache();
    co_return result;
}

QCoro::Task<QStringList> ZoltbakBlockFileUploadCacheImpl::getUploadFiles(bool finishedOnly)
{
    auto guard = co_await _lock.scopedLock();
    QStringList paths;
    if (!finishedOnly) {
        for (const auto &entry : _cache)
            paths.append(entry.second);
        co_return paths;
    }
    // An hour is finished once its start lies more than 3600 seconds back. At 10:20 the cut-off is
    // 09:20, so the 09:00 block qualifies and the 10:00 block does not; at exactly 10:00 the 09:00
    // block still waits.
    const QDateTime cutOff = _config.nowLocal().addSecs(-3600);
    const auto snapshot = _cache;
    for (const auto &entry : snapshot) {
        const QStringList parts = entry.first.split(u'-');
        if (parts.size() != 4)
            continue;
        int fields[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i)
            fields[i] = parts[i].toInt(&ok);
        if (!ok)
            continue;
        const QDateTime hour = _config.localDateTime(fields[0], fields[1], fields[2], fields[3]);
        if (hour.isValid() && hour < cutOff && QFile::exists(entry.second))
            paths.append(entry.second);
    }
    co_return paths;
}

QCoro::Task<void> ZoltbakBlockFileUploadCacheImpl::removeFile(QString path)
{
    {
        auto guard = co_await _lock.scopedLock();
        // The entry goes before the file does. If deletion fails, the exception skips the write
        // below; a file that is already gone is no error.
        _cache.removeIf([&](const QPair<QString, QString> &entry) { return entry.second == path; });
        if (QFile::exists(path) && !QFile::remove(path))
            throw fileSystemError(QStringLiteral("无法删除文件"), path);
    }
    co_await writeCache();
}

} // namespace backup
