#include "backup/src/utils/file_line_reader_util.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/content_limits.h"
#include "backup/src/utils/gzip_reader.h"
#include "base/background.h"

#include <QFile>
#include <QStringDecoder>

#include <cstring>
#include <memory>
#include <utility>

// Closures passed to coroutines are named locals first: GCC 12 destroys a
// closure temporary of a co_await expression twice.

namespace backup {

namespace {

constexpr qsizetype filePiece = 1 << 16;
constexpr qsizetype gzipPiece = 1 << 20;

// Strict: a broken or cut sequence is an error rather than a replacement character.
std::optional<QString> decodeLine(QByteArrayView bytes, bool first)
{
    QStringDecoder decoder(QStringDecoder::Utf8, first ? QStringDecoder::Flag::Stateless
                                                       : QStringDecoder::Flag::Stateless
                                                             | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

QCoro::Task<void> FileLineReaderUtil::readLines(QString path, LineCallback onLine, Options options)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->exists())
        throw FileSystemError(QStringLiteral("文件不存在"), path);
    if (!file->open(QIODevice::ReadOnly))
        throw FileSystemError(file->errorString(), path);
    const ChunkSource next = [file, path]() -> QCoro::Task<QByteArray> {
        QByteArray chunk = file->read(filePiece);
        if (chunk.isEmpty() && file->error() != QFileDevice::NoError)
            throw FileSystemError(file->errorString(), path);
        co_return chunk;
    };
    co_await readChunks(std::move(path), next, std::move(onLine), std::move(options));
}

QCoro::Task<void> FileLineReaderUtil::readLinesSimple(QString path, SimpleLineCallback onLine, Options options)
{
    const LineCallback withNumber = [onLine = std::move(onLine)](QString line, int) {
        return onLine(std::move(line));
    };
    co_await readLines(std::move(path), withNumber, std::move(options));
}

QCoro::Task<void> FileLineReaderUtil::readGzipLines(QString path, qint64 maxTextSize, LineCallback onLine,
                                                    Options options)
{
    if (!QFile::exists(path))
        throw FileSystemError(QStringLiteral("文件不存在"), path);
    auto reader = std::make_shared<GZipReader>(path, maxTextSize);
    const ChunkSource next = [reader]() -> QCoro::Task<QByteArray> {
        auto job = [reader] { return reader->read(gzipPiece); };
        co_return co_await base::runInBackground(job);
    };
    co_await readChunks(std::move(path), next, std::move(onLine), std::move(options));
}

QCoro::Task<void> FileLineReaderUtil::readChunks(QString path, ChunkSource next, LineCallback onLine,
                                                 Options options)
{
    QByteArray pending;       // the start of a line that continues in the next chunk
    bool tooLong = false;     // the current line passed the limit; its bytes are dropped
    qint64 tooLongLength = 0;
    int number = 0;

    // Hands one finished line over (or reports it as bad); `last` keeps a final "\r".
    auto finish = [&](QByteArrayView bytes, bool last) -> QCoro::Task<void> {
        ++number;
        QString reason;
        std::optional<QString> text;
        if (tooLong) {
            reason = QString(QStringLiteral("行过长: ") + QString::number(tooLongLength) + QStringLiteral(" 字节，上限 ")
                             + QString::number(options.maxLineLength) + QStringLiteral(" 字节"));
        } else {
            if (!last && bytes.endsWith('\r'))
                bytes.chop(1);
            text = decodeLine(bytes, number == 1);
            if (!text)
                reason = QStringLiteral("UTF-8 解码失败");
        }
        tooLong = false;
        tooLongLength = 0;
        if (text) {
            co_await onLine(std::move(*text), number);
            co_return;
        }
        if (!options.onBadLine)
            throw BackupError(QString(reason + QStringLiteral(": ") + path));
        options.onBadLine(number, reason);
    };

    for (;;) {
        const QByteArray chunk = co_await next();
        if (chunk.isEmpty())
            break;
        const char *data = chunk.constData();
        const qsizetype size = chunk.size();
        qsizetype start = 0;
        while (start < size) {
            const void *hit = std::memchr(data + start, '\n', size_t(size - start));
            const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
            const qsizetype piece = end - start;
            if (tooLong) {
                tooLongLength += piece;
            } else if (pending.size() + piece > options.maxLineLength) {
                tooLong = true;
                tooLongLength = pending.size() + piece;
                pending = QByteArray();
            } else if (hit && pending.isEmpty()) {
                // The common case: the whole line lies in this chunk, no copy.
                co_await finish(QByteArrayView(data + start, piece), false);
                start = end + 1;
                continue;
            } else {
                pending.append(data + start, piece);
            }
            if (!hit)
                break;
            const QByteArray line = std::exchange(pending, QByteArray());
            co_await finish(line, false);
            start = end + 1;
        }
    }
    if (tooLong || !pending.isEmpty()) {
        const QByteArray line = std::exchange(pending, QByteArray());
        co_await finish(line, true);
    }
}

} // namespace backup
