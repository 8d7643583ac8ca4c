#pragma once

#include "agent/src/entity/file_metadata.h"

#include <QCryptographicHash>
#include <QFile>

#include <qcoro/qcorotask.h>

#include <map>
#include <memory>
#include <optional>

namespace agent {

class LanFileCacheService;

// One upload on its way into the cache: bytes go to disk and into the digest
// as they arrive, so an upload never sits in memory whole.
class LanCacheWriter final
{
public:
    ~LanCacheWriter();
    bool write(const QByteArray &block);
    qint64 size() const { return _count; }
    QString errorString() const { return _file.errorString(); }
    // Enters the file in the cache; gives its record.
    FileMetadata finish();
    // Deletes the partial file; no entry is made.
    void abort();

private:
    friend class LanFileCacheService;
    LanCacheWriter(LanFileCacheService &cache, QString fileId, QString fileName, QString path);

    LanFileCacheService &_cache;
    QString _fileId;
    QString _fileName;
    QFile _file;
    QCryptographicHash _hash{QCryptographicHash::Sha256};
    qint64 _count = 0;
    bool _done = false;
};

// The host's upload cache; entries live in memory for this process only.
class LanFileCacheService final
{
public:
    static constexpr qint64 defaultExpiryMs = 86'400'000;

    explicit LanFileCacheService(qint64 expiryMs = defaultExpiryMs) : _expiryMs(expiryMs) {}

    void ensureInitialized(const std::optional<QString> &storageFolder = std::nullopt);
    std::unique_ptr<LanCacheWriter> beginStore(const QString &fileName);
    // Stores a whole file read from `source` block by block.
    QCoro::Task<std::pair<QString, qint64>> saveFileFromStream(QIODevice &source, QString fileName);

    std::optional<FileMetadata> getMetadata(const QString &fileId) const;
    std::unique_ptr<QFile> getFileStream(const QString &fileId) const;
    bool deleteFile(const QString &fileId);
    int cleanup();

    std::optional<QString> cacheDir() const { return _cacheDir; }

private:
    friend class LanCacheWriter;
    std::optional<QString> _cacheDir;
    std::map<QString, FileMetadata> _entries;
    qint64 _expiryMs;
};

} // namespace agent
