/*
 * Inflates gzip data from a file or from memory through one QIODevice, a piece per read call. The
 * first read opens the source and sets up zlib; later reads go on from the state kept in _stream
 * and from the input left in _in. Callers must read until an empty piece comes back, because only
 * then has the end of the stream, with its checksum, been reached.
 */
#include "backup/src/utils/gzip_reader.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"

#include <QBuffer>
#include <QFile>

#include <zlib.h>

namespace backup {

namespace {

constexpr qsizetype inputPiece = 1 << 16;

QString sizeText(qint64 bytes)
{
    if (bytes % limits::MiB == 0)
        return QString(QString::number(bytes / limits::MiB) + QStringLiteral(" MiB"));
    return QString(QString::number(bytes) + QStringLiteral(" 字节"));
}

} // namespace

struct GZipReader::Stream
{
    z_stream z{};
    bool initialised = false;
    ~Stream()
    {
        // inflateEnd may only follow a successful inflateInit2, hence the flag.
        if (initialised)
            inflateEnd(&z);
    }
};

GZipReader::GZipReader(QString path, qint64 maxSize) : _path(std::move(path)), _maxSize(maxSize) {}

GZipReader::GZipReader(QByteArray bytes, qint64 maxSize) : _maxSize(maxSize)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    _device = std::move(buffer);
}

// Defined here because unique_ptr needs the complete Stream and QIODevice types to delete them.
GZipReader::~GZipReader() = default;

void GZipReader::open()
{
    _started = true;
    if (!_device) {
        auto file = std::make_unique<QFile>(_path);
        if (!file->exists())
            throw fileSystemError(QStringLiteral("压缩文件不存在"), _path);
        if (!file->open(QIODevice::ReadOnly))
            throw fileSystemError(file->errorString(), _path);
        _device = std::move(file);
    }
    if (_device->atEnd()) {
        _ended = true; // an empty source is an empty text, not a gzip stream
        return;
    }
    _stream = std::make_unique<Stream>();
    // 15 is the largest window (32 KiB); adding 16 makes zlib expect a gzip header and trailer.
    const int code = inflateInit2(&_stream->z, 15 + 16);
    if (code != Z_OK)
        throw BackupError(QString(QStringLiteral("gzip: error ") + QString::number(code)));
    _stream->initialised = true;
    _in.resize(inputPiece);
}

QByteArray GZipReader::read(qsizetype maxPiece)
{
    if (!_started)
        open();
    if (_ended)
        return {};
    z_stream &z = _stream->z;
    // One byte beyond the cap is enough to know it was passed.
    const qint64 room = _maxSize - _total + 1;
    QByteArray out(qsizetype(std::min<qint64>(maxPiece, room)), Qt::Uninitialized);
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    while (z.avail_out > 0) {
        // Input left from the previous read is used up first; next_in points into _in, so that
        // buffer must stay untouched between calls.
        if (z.avail_in == 0) {
            const qint64 n = _device->read(_in.data(), _in.size());
            if (n < 0)
                throw fileSystemError(_device->errorString(), _path);
            // The source ran dry before Z_STREAM_END, so even a file that lacks just part of its
            // trailer is refused.
            if (n == 0)
                throw BackupError(QStringLiteral("压缩数据不完整，文件在中途结束（被截断）"));
            z.next_in = reinterpret_cast<Bytef *>(_in.data());
            z.avail_in = uInt(n);
        }
        const int code = inflate(&z, Z_NO_FLUSH);
        if (code == Z_STREAM_END) {
            _ended = true;
            break;
        }
        // Z_BUF_ERROR only means that no progress was possible this time; the loop then fetches
        // more input.
        if (code != Z_OK && code != Z_BUF_ERROR)
            throw BackupError(QStringLiteral("文件已损坏，不是有效的压缩数据"));
    }
    out.resize(out.size() - qsizetype(z.avail_out));
    _total += out.size();
    // The piece that passes the cap is dropped whole, and the total stays above it, so a further
    // read throws again.
    if (_total > _maxSize) {
        throw ContentTooLargeError(QString(QStringLiteral("解压后的内容超过上限 ") + sizeText(_maxSize)));
    }
    return out;
}

} // namespace backup
