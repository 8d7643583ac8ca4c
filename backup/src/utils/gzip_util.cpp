/*
 * Compresses to gzip and inflates it again, for byte arrays in memory and for files. Compression
 * drives zlib's deflate directly, while both inflating methods loop over GZipReader, which
 * enforces the size cap and detects broken streams. File targets are written through QSaveFile, so
 * a failure at any step leaves an earlier target as it was. An empty file is stored as an empty
 * file and comes back as one, but decompressBytes refuses empty input.
 */
#include "backup/src/utils/gzip_util.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "backup/src/utils/gzip_reader.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace backup {

namespace {

constexpr qsizetype chunk = 1 << 20;

QString zlibError(const z_stream &stream, int code)
{
    // zlib sets msg only for some failures; for the others the code is all there is to report.
    if (stream.msg)
        return QString(QStringLiteral("gzip: ") + QString::fromLatin1(stream.msg));
    return QString(QStringLiteral("gzip: error ") + QString::number(code));
}

// Writes the whole target at once, so a failure leaves no half-written file.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    FileUtils::createParentDir(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fileSystemError(file.errorString(), path);
}

} // namespace

QByteArray GZipUtil::compressBytes(const QByteArray &bytes)
{
    z_stream stream{};
    // Level 6, and 15 + 16 for the largest window with a gzip header and trailer, the format
    // GZipReader expects.
    int code = deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        throw BackupError(zlibError(stream, code));
    QByteArray out;
    // deflateBound is the worst case for this input, so one deflate call with Z_FINISH has room to
    // end the stream. Any result other than Z_STREAM_END is therefore an error, and the spare room
    // is cut off at the end.
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    code = deflate(&stream, Z_FINISH);
    // Read before deflateEnd, which ends the use of the stream's state.
    const qsizetype produced = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (code != Z_STREAM_END)
        throw BackupError(zlibError(stream, code));
    out.resize(produced);
    return out;
}

QByteArray GZipUtil::decompressBytes(const QByteArray &bytes, qint64 maxSize)
{
    if (bytes.isEmpty())
        throw BackupError(QStringLiteral("内容为空，不是压缩数据"));
    GZipReader reader(bytes, maxSize);
    QByteArray out;
    // A guess at four times the input, at least 4096 bytes and never above the cap: 500 bytes
    // reserve 4096, while 10 MiB under a 16 MiB cap reserve 16 MiB. The text may still grow past
    // the guess.
    out.reserve(qsizetype(std::min<qint64>(maxSize, std::max<qint64>(bytes.size() * 4, 4096))));
    // An empty piece comes only at the end of the stream, so it can end the loop; broken data
    // throws instead.
    for (QByteArray piece = reader.read(); !piece.isEmpty(); piece = reader.read())
        out += piece;
    return out;
}

// Streams in 1 MiB pieces: big blocks never sit whole in memory twice, and the
// target appears only once the whole stream is written.
qint64 GZipUtil::compressFile(const QString &sourcePath, const QString &targetPath)
{
    QFile source(sourcePath);
    if (!source.exists())
        throw fileSystemError(QStringLiteral("原始文件不存在"), sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw fileSystemError(source.errorString(), sourcePath);
    // Callers must tell -1 from a size: it marks an empty source, whose target is an empty file
    // with no gzip header. Otherwise the result is the number of compressed bytes.
    if (source.size() == 0) {
        writeWhole(targetPath, {});
        return -1;
    }
    FileUtils::createParentDir(targetPath);
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        throw fileSystemError(target.errorString(), targetPath);
    z_stream stream{};
    int code = deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        throw BackupError(zlibError(stream, code));
    QByteArray in(chunk, Qt::Uninitialized);
    QByteArray out(chunk, Qt::Uninitialized);
    qint64 written = 0;
    try {
        int flush = Z_NO_FLUSH;
        while (flush != Z_FINISH) {
            const qint64 n = source.read(in.data(), in.size());
            if (n < 0)
                throw fileSystemError(source.errorString(), sourcePath);
            // The last piece must go in with Z_FINISH, or the trailer is never written. A source
            // of 2.5 MiB is read as 1, 1 and 0.5 MiB, and atEnd() turns the third round into the
            // last; n == 0 covers a source that ends without atEnd() having told so.
            flush = source.atEnd() || n == 0 ? Z_FINISH : Z_NO_FLUSH;
            stream.next_in = reinterpret_cast<Bytef *>(in.data());
            stream.avail_in = uInt(n);
            // A full output buffer may mean that zlib holds more, so deflate is called again for
            // the same input until it leaves room. Only then may the input buffer be refilled.
            do {
                stream.next_out = reinterpret_cast<Bytef *>(out.data());
                stream.avail_out = uInt(out.size());
                code = deflate(&stream, flush);
                if (code == Z_STREAM_ERROR)
                    throw BackupError(zlibError(stream, code));
                const qint64 produced = out.size() - qint64(stream.avail_out);
                if (target.write(out.constData(), produced) != produced)
                    throw fileSystemError(target.errorString(), targetPath);
                written += produced;
            } while (stream.avail_out == 0);
        }
    } catch (...) {
        // Frees zlib's state on every failure inside the loop; the uncommitted target is discarded
        // when it goes out of scope.
        deflateEnd(&stream);
        throw;
    }
    deflateEnd(&stream);
    if (!target.commit())
        throw fileSystemError(target.errorString(), targetPath);
    return written;
}

void GZipUtil::decompressFile(const QString &sourcePath, const QString &targetPath, qint64 maxSize)
{
    // The constructor does not touch the source yet: a missing or unreadable one is reported by
    // the first read below, before anything is committed.
    GZipReader reader(sourcePath, maxSize);
    FileUtils::createParentDir(targetPath);
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        throw fileSystemError(target.errorString(), targetPath);
    // Nothing is committed before the whole stream has inflated within the cap.
    for (QByteArray piece = reader.read(); !piece.isEmpty(); piece = reader.read()) {
        if (target.write(piece) != piece.size())
            throw fileSystemError(target.errorString(), targetPath);
    }
    if (!target.commit())
        throw fileSystemError(target.errorString(), targetPath);
}

} // namespace backup
