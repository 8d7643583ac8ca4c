#pragma once

#include "app/service/file/file_reference_info.h"
#include "base/async_mutex.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace base {
class Box;
}

namespace tavrio {

// Finds which file uuids a space's content names, reading the space's tables
// page by page, and keeps the answer in the space's reference cache so the
// file pane can show the last scan at once.
class FileReferenceScanHelper final
{
public:
    using StageProgress = std::function<void(const QString &stage, int percent)>;
    using RowProgress = std::function<void(int percent)>;

    static constexpr int kPageSize = 500;
    static constexpr int kCacheVersion = 3;
    static inline const QString kBoxName = QStringLiteral("file_reference_cache");
    static inline const QString kVersionKey = QStringLiteral("fileReferenceCacheVersion");
    static inline const QString kLastScanTimeKey = QStringLiteral("lastScanTime");
    static inline const QString kFilesKey = QStringLiteral("files");
    static inline const QString kRefsPrefix = QStringLiteral("refs.");
    // Entries of an older layout: "ref.<file uuid>.<anything>", only ever removed.
    static inline const QString kOldRefPrefix = QStringLiteral("ref.");

    static FileReferenceScanHelper &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~FileReferenceScanHelper();

    const QString &spaceId() const { return _spaceId; }

    // File pass, then reference pass; the result is also left in the cache.
    QCoro::Task<FileReferenceScanResult> scanAllDataReferences(StageProgress progress = {});
    QCoro::Task<void> scanFilesToCache(RowProgress progress = {});
    QCoro::Task<FileReferenceMap> scanReferenceInfos(StageProgress progress = {});
    QCoro::Task<FileReferenceScanResult> queryDataReferences();
    // None before the first scan, or when it found no live file.
    QCoro::Task<std::optional<CachedSpaceUsage>> calculateSpaceUsageFromCache();
    QCoro::Task<void> deleteFileReference(QString fileUuid);
    QCoro::Task<void> clearCache();

    // The opened cache, or nullptr.
    base::Box *cacheBox() const { return _cache; }

    // Live records of the uuids, in chunks; any failure answers none at all.
    QCoro::Task<QList<local_store::ZoltFileInfo>> queryFilesByUuids(QStringList uuids);

private:
    explicit FileReferenceScanHelper(QString spaceId);

    QCoro::Task<void> openCache();
    void clearBox();
    QStringList cachedFileUuids() const;
    QCoro::Task<FileReferenceMap> scanSource(ZoltbakDataType type);

    QString _spaceId;
    base::Box *_cache = nullptr;
    bool _opened = false;
    base::AsyncMutex _openLock;
};

} // namespace tavrio
