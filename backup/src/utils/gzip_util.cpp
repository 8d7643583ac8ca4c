#include "backup/src/utils/gzip_util.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"

#include <QFile>
#include <QSaveFile>

#include <zlib.h>

namespace backup {

namespace {

QString zlibError(const z_stream &stream, int code)
{
    if (stream.msg)
        return QString(QStringLiteral("gzip: ") + QString::fromLatin1(stream.msg));
    return QString(QStringLiteral("gzip: error ") + QString::number(code));
}

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileSystemError(file.errorString(), path);
    return file.readAll();
}

// Writes the whole target at once, so a failure leaves no half-written file.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    FileUtils::createParentDir(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileSystemError(file.errorString(), path);
}

} // namespace

QByteArray GZipUtil::compressBytes(const QByteArray &bytes)
{
    z_stream stream{};
    int code = deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    if (code != Z_OK)
        throw BackupError(zlibError(stream, code));
    QByteArray out;
    out.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))) + 64);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    code = deflate(&stream, Z_FINISH);
    const qsizetype produced = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (code != Z_STREAM_END)
        throw BackupError(zlibError(stream, code));
    out.resize(produced);
    return out;
}

QByteArray GZipUtil::decompressBytes(const QByteArray &bytes)
{
    z_stream stream{};
    int code = inflateInit2(&stream, 15 + 16);
    if (code != Z_OK)
        throw BackupError(zlibError(stream, code));
    QByteArray out;
    out.resize(std::max<qsizetype>(bytes.size() * 4, 4096));
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    for (;;) {
        if (qsizetype(stream.total_out) == out.size())
            out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef *>(out.data()) + stream.total_out;
        stream.avail_out = uInt(out.size() - qsizetype(stream.total_out));
        code = inflate(&stream, Z_NO_FLUSH);
        if (code == Z_STREAM_END)
            break;
        if (code == Z_BUF_ERROR && stream.avail_in == 0 && stream.avail_out != 0)
            code = Z_DATA_ERROR; // input ended before the stream did
        if (code != Z_OK && code != Z_BUF_ERROR) {
            const QString text = code == Z_DATA_ERROR && !stream.msg
                ? QStringLiteral("gzip: truncated or invalid stream")
                : zlibError(stream, code);
            inflateEnd(&stream);
            throw BackupError(text);
        }
    }
    out.resize(qsizetype(stream.total_out));
    inflateEnd(&stream);
    return out;
}

qint64 GZipUtil::compressFile(const QString &sourcePath, const QString &targetPath)
{
    if (!QFile::exists(sourcePath))
        throw FileSystemError(QStringLiteral("原始文件不存在"), sourcePath);
    const QByteArray source = readWhole(sourcePath);
    if (source.isEmpty()) {
        writeWhole(targetPath, {});
        return -1;
    }
    const QByteArray compressed = compressBytes(source);
    writeWhole(targetPath, compressed);
    return compressed.size();
}

void GZipUtil::decompressFile(const QString &sourcePath, const QString &targetPath)
{
    if (!QFile::exists(sourcePath))
        throw FileSystemError(QStringLiteral("压缩文件不存在"), sourcePath);
    const QByteArray source = readWhole(sourcePath);
    writeWhole(targetPath, source.isEmpty() ? QByteArray() : decompressBytes(source));
}

} // namespace backup
