/*
 * Stores uploads on disk under random ids and keeps the table from id to metadata in memory.
 * beginStore opens a file and hands out a writer, write feeds it blocks, and only finish puts the
 * record into the table, so lookups never see a half-written file. The writer reaches that table
 * through a reference, so the service must outlive its writers. cleanup drops records by age
 * together with their files.
 */
#include "agent/src/lan/impl/lan_file_cache_service.h"

#include "agent/src/entity/lan_message.h"

#include "base/clock.h"
#include "base/error.h"

#include <QDir>

namespace agent {

LanCacheWriter::LanCacheWriter(LanFileCacheService &cache, QString fileId, QString fileName, QString path)
    : _cache(cache), _fileId(std::move(fileId)), _fileName(std::move(fileName)), _file(path)
{
}

LanCacheWriter::~LanCacheWriter()
{
    // Covers a caller that leaves early, such as saveFileFromStream throwing on a read error: the
    // partial file goes with the writer.
    if (!_done)
        abort();
}

bool LanCacheWriter::write(const QByteArray &block)
{
    if (block.isEmpty())
        return true;
    // A short write counts as a failure. Hash and count move on only after the bytes were taken,
    // so both describe what was written.
    if (_file.write(block) != block.size())
        return false;
    _hash.addData(block);
    _count += block.size();
    return true;
}

FileMetadata LanCacheWriter::finish()
{
    _done = true;
    if (!_file.flush()) {
        _file.close();
        _file.remove();
        throw base::Error(QStringLiteral("写入缓存失败: ") + _file.errorString());
    }
    _file.close();
    FileMetadata meta{_fileId, _fileName, _count, QString::fromLatin1(_hash.result().toHex()),
                      base::Clock::current().nowMicros(), _file.fileName()};
    _cache._entries[_fileId] = meta;
    return meta;
}

void LanCacheWriter::abort()
{
    _done = true;
    _file.close();
    _file.remove();
}

void LanFileCacheService::ensureInitialized(const std::optional<QString> &storageFolder)
{
    // The first folder wins: once beginStore has settled on the temp folder, a later storageFolder
    // is ignored.
    if (_cacheDir)
        return;
    const QString dir = storageFolder ? QDir(*storageFolder).filePath(QStringLiteral("lan_cache"))
                                      : QDir(QDir::tempPath()).filePath(QStringLiteral("dodaverod_lan_cache"));
    if (!QDir().mkpath(dir))
        throw base::Error(QStringLiteral("无法创建缓存目录: ") + dir);
    _cacheDir = dir;
}

std::unique_ptr<LanCacheWriter> LanFileCacheService::beginStore(const QString &fileName)
{
    ensureInitialized();
    const QString id = newUuid();
    std::unique_ptr<LanCacheWriter> writer(
        new LanCacheWriter(*this, id, fileName.isEmpty() ? QStringLiteral("unknown") : fileName,
                           QDir(*_cacheDir).filePath(id)));
    if (!writer->_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Keeps the destructor from calling abort on a file that was never opened.
        writer->_done = true;
        throw base::Error(QStringLiteral("无法创建缓存文件: ") + writer->_file.errorString());
    }
    return writer;
}

QCoro::Task<std::pair<QString, qint64>> LanFileCacheService::saveFileFromStream(QIODevice &source, QString fileName)
{
    auto writer = beginStore(fileName);
    while (!source.atEnd()) {
        const QByteArray block = source.read(256 * 1024);
        // An empty block is an error only before the end; at the end it reaches write, which takes
        // it as nothing to do.
        if (block.isEmpty() && !source.atEnd())
            throw base::Error(QStringLiteral("读取失败: ") + source.errorString());
        if (!writer->write(block))
            throw base::Error(QStringLiteral("写入缓存失败: ") + writer->errorString());
    }
    FileMetadata meta = writer->finish();
    co_return std::pair{meta.fileId, meta.fileSize};
}

std::optional<FileMetadata> LanFileCacheService::getMetadata(const QString &fileId) const
{
    auto it = _entries.find(fileId);
    if (it == _entries.end())
        return std::nullopt;
    return it->second;
}

std::unique_ptr<QFile> LanFileCacheService::getFileStream(const QString &fileId) const
{
    auto it = _entries.find(fileId);
    if (it == _entries.end() || !QFile::exists(it->second.filePath))
        return nullptr;
    auto file = std::make_unique<QFile>(it->second.filePath);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

bool LanFileCacheService::deleteFile(const QString &fileId)
{
    auto it = _entries.find(fileId);
    if (it == _entries.end())
        return false;
    // Copied, since erase destroys the record that owns the string.
    const QString path = it->second.filePath;
    _entries.erase(it);
    if (QFile::exists(path))
        QFile::remove(path);
    return true;
}

int LanFileCacheService::cleanup()
{
    const qint64 now = base::Clock::current().nowMicros();
    std::vector<QString> expired;
    for (const auto &[id, meta] : _entries) {
        // Milliseconds become microseconds: the default 86,400,000 ms is compared as
        // 86,400,000,000. Ids are gathered first because deleteFile erases from the map walked
        // here.
        if (now - meta.createdAtMicros > _expiryMs * 1000)
            expired.push_back(id);
    }
    for (const QString &id : expired)
        deleteFile(id);
    return int(expired.size());
}

} // namespace agent
