/*
 * Handles the local file of a chunked transfer: RemoteChunkSink writes a download,
 * RemoteChunkSource reads an upload. Both hash the bytes in passing, so the whole can be compared
 * with the other device's digest without a second read. A sink goes through open, append in file
 * order and commit; a source through open, then next, then sha256. Await each call before the next
 * one, because the jobs share one file and one hash.
 */
#include "app/view/desktop/settings/devices/file_explorer/remote_file_chunks.h"

#include "agent/src/device/impl/partial_file.h"

#include "base/background.h"
#include "base/error.h"

#include <QCryptographicHash>
#include <QFile>

namespace tavrio {

namespace {

QString localWriteFailure(const QFileDevice &file)
{
    return QStringLiteral("无法写入本地文件: ") + file.errorString();
}

QString localReadFailure(const QFileDevice &file)
{
    return QStringLiteral("无法读取本地文件: ") + file.errorString();
}

} // namespace

RemoteChunkSink::RemoteChunkSink(QString localPath)
    : _target(std::move(localPath)), _file(std::make_shared<QFile>(agent::partial_file::pathFor(_target))),
      _hash(std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256))
{
}

RemoteChunkSink::~RemoteChunkSink()
{
    if (_committed)
        return;
    // A failed or cut download leaves nothing; the target stays as it was.
    std::shared_ptr<QFile> file = _file;
    file->close();
    QFile::remove(file->fileName());
}

QCoro::Task<void> RemoteChunkSink::open()
{
    std::shared_ptr<QFile> file = _file;
    // Truncating also replaces a partial that an earlier, cut run left.
    auto job = [file] {
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw base::Error(localWriteFailure(*file));
    };
    co_await base::runInBackground(job);
}

// `offset` serves just the length check; the bytes go wherever the last write ended. The caller
// must therefore pass chunks in order and advance by the returned count. For a total of 1000 and
// an offset of 600, a chunk of 400 passes and one of 401 fails.
QCoro::Task<qint64> RemoteChunkSink::append(agent::FileReadResult read, qint64 offset, qint64 total)
{
    std::shared_ptr<QFile> file = _file;
    std::shared_ptr<QCryptographicHash> hash = _hash;
    auto job = [file, hash, read = std::move(read), offset, total] {
        // The checks on the chunk come before the write, so a rejected one changes neither file
        // nor hash.
        const QByteArray bytes = read.decodeContent();
        if (bytes.isEmpty())
            throw base::Error(kEmptyChunk);
        if (bytes.size() != read.length)
            throw base::Error(kChunkMismatch);
        if (offset + bytes.size() > total)
            throw base::Error(kTooLong);
        if (file->write(bytes) != bytes.size())
            throw base::Error(localWriteFailure(*file));
        hash->addData(bytes);
        return qint64(bytes.size());
    };
    co_return co_await base::runInBackground(job);
}

QCoro::Task<void> RemoteChunkSink::commit(qint64 total, std::optional<QString> sha256)
{
    std::shared_ptr<QFile> file = _file;
    std::shared_ptr<QCryptographicHash> hash = _hash;
    const QString target = _target;
    auto job = [file, hash, target, total, sha256] {
        // QFile buffers writes, so a full disk may show up only here. Flushing first also makes
        // the size below cover all the bytes.
        if (!file->flush())
            throw base::Error(localWriteFailure(*file));
        const qint64 size = file->size();
        file->close();
        if (size != total)
            throw base::Error(kIncomplete);
        // The bytes as they were written here against the file as the other device reads it.
        if (sha256 && QString::fromLatin1(hash->result().toHex()) != sha256->toLower())
            throw base::Error(kCorrupt);
        QString error;
        if (!agent::partial_file::commit(file->fileName(), target, &error))
            throw base::Error(QStringLiteral("无法写入本地文件: ") + error);
    };
    co_await base::runInBackground(job);
    // Reached only when the job did not throw. After a failure the flag stays false and the
    // destructor removes the partial.
    _committed = true;
}

RemoteChunkSource::RemoteChunkSource(QString localPath)
    : _file(std::make_shared<QFile>(std::move(localPath))),
      _hash(std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256))
{
}

RemoteChunkSource::~RemoteChunkSource() = default;

QCoro::Task<qint64> RemoteChunkSource::open()
{
    std::shared_ptr<QFile> file = _file;
    auto job = [file] {
        if (!file->open(QIODevice::ReadOnly))
            throw base::Error(localReadFailure(*file));
        return file->size();
    };
    co_return co_await base::runInBackground(job);
}

// `size` must not exceed what is left, as a short read counts as a failure. That also catches a
// file that shrank after open. A size of 0 is valid and gives an empty chunk, which an empty
// file's upload uses.
QCoro::Task<RemoteChunkSource::Chunk> RemoteChunkSource::next(qint64 size)
{
    std::shared_ptr<QFile> file = _file;
    std::shared_ptr<QCryptographicHash> hash = _hash;
    auto job = [file, hash, size] {
        const QByteArray bytes = file->read(size);
        if (bytes.size() != size)
            throw base::Error(localReadFailure(*file));
        hash->addData(bytes);
        return Chunk{QString::fromLatin1(bytes.toBase64()), bytes.size()};
    };
    co_return co_await base::runInBackground(job);
}

// Reads the hash on the calling thread, so no `next` may be running.
QString RemoteChunkSource::sha256() const
{
    return QString::fromLatin1(_hash->result().toHex());
}

} // namespace tavrio
