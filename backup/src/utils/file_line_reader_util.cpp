#include "backup/src/utils/file_line_reader_util.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/gzip_reader.h"
#include "base/background.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>

#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

// Closures passed to coroutines are named locals first: GCC 12 destroys a
// closure temporary of a co_await expression twice.

namespace backup {

namespace {

constexpr qsizetype filePiece = 1 << 16;
constexpr qsizetype gzipPiece = 1 << 20;

struct CutLine
{
    int number = 0;
    QString text;
    QString badReason;  // not empty for a bad line
};

struct CutPiece
{
    QList<CutLine> lines;
    bool done = false;
};

// Cuts lines out of a byte stream in one pass and keeps only the start of an
// unfinished line, dropping it once it passes the limit.
class LineCutter
{
public:
    LineCutter(qsizetype maxLineLength, std::function<QString(QByteArrayView)> checkLine)
        : _maxLineLength(maxLineLength)
        , _checkLine(std::move(checkLine))
    {
    }

    void feed(const QByteArray &chunk, QList<CutLine> &out)
    {
        const char *data = chunk.constData();
        const qsizetype size = chunk.size();
        qsizetype start = 0;
        while (start < size) {
            const void *hit = std::memchr(data + start, '\n', size_t(size - start));
            const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
            const qsizetype piece = end - start;
            if (_tooLong) {
                _tooLongLength += piece;
            } else if (_pending.size() + piece > _maxLineLength) {
                _tooLong = true;
                _tooLongLength = _pending.size() + piece;
                _pending = QByteArray();
            } else if (hit && _pending.isEmpty()) {
                cut(QByteArrayView(data + start, piece), false, out);  // the whole line is here: no copy
                start = end + 1;
                continue;
            } else {
                _pending.append(data + start, piece);
            }
            if (!hit)
                break;
            cut(std::exchange(_pending, QByteArray()), false, out);
            start = end + 1;
        }
    }

    // The last line counts when it is not empty; it keeps a final "\r".
    void finish(QList<CutLine> &out)
    {
        if (_tooLong || !_pending.isEmpty())
            cut(std::exchange(_pending, QByteArray()), true, out);
    }

private:
    void cut(QByteArrayView bytes, bool last, QList<CutLine> &out)
    {
        CutLine line;
        line.number = ++_number;
        if (_tooLong) {
            line.badReason = QString(QStringLiteral("行过长: ") + QString::number(_tooLongLength)
                                     + QStringLiteral(" 字节，上限 ") + QString::number(_maxLineLength)
                                     + QStringLiteral(" 字节"));
            _tooLong = false;
            _tooLongLength = 0;
            out.append(std::move(line));
            return;
        }
        if (!last && bytes.endsWith('\r'))
            bytes.chop(1);
        // Strict: a broken or cut sequence is an error, not a replacement character;
        // a byte-order mark is dropped only at the start of the file.
        QStringDecoder decoder(QStringDecoder::Utf8, line.number == 1 ? QStringDecoder::Flag::Stateless
                                                                      : QStringDecoder::Flag::Stateless
                                                                            | QStringDecoder::Flag::ConvertInitialBom);
        line.text = decoder.decode(bytes);
        if (decoder.hasError())
            line.badReason = QStringLiteral("UTF-8 解码失败");
        else if (_checkLine)
            line.badReason = _checkLine(bytes);
        if (!line.badReason.isEmpty())
            line.text = QString();
        out.append(std::move(line));
    }

    qsizetype _maxLineLength;
    std::function<QString(QByteArrayView)> _checkLine;
    QByteArray _pending;
    bool _tooLong = false;
    qint64 _tooLongLength = 0;
    int _number = 0;
};

// Hands the lines of one piece over in order, waiting for each callback.
QCoro::Task<void> deliver(QList<CutLine> lines, const QString &path, const FileLineReaderUtil::LineCallback &onLine,
                          const LineReaderOptions &options)
{
    for (CutLine &line : lines) {
        if (line.badReason.isEmpty()) {
            co_await onLine(std::move(line.text), line.number);
            continue;
        }
        if (!options.onBadLine)
            throw BackupError(QString(line.badReason + QStringLiteral(": ") + path));
        options.onBadLine(line.number, line.badReason);
    }
}

} // namespace

QCoro::Task<void> FileLineReaderUtil::readLines(QString path, LineCallback onLine, Options options)
{
    QFile file(path);
    if (!file.exists())
        throw fileSystemError(QStringLiteral("文件不存在"), path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), path);
    LineCutter cutter(options.maxLineLength, options.checkLine);
    for (;;) {
        const QByteArray chunk = file.read(filePiece);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError)
            throw fileSystemError(file.errorString(), path);
        QList<CutLine> lines;
        if (chunk.isEmpty())
            cutter.finish(lines);
        else
            cutter.feed(chunk, lines);
        co_await deliver(std::move(lines), path, onLine, options);
        if (chunk.isEmpty())
            break;
    }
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
        throw fileSystemError(QStringLiteral("文件不存在"), path);
    // Touched by one worker job at a time; the jobs hand back values only.
    struct Source
    {
        Source(const QString &path, qint64 maxTextSize, const LineReaderOptions &options)
            : reader(path, maxTextSize)
            , cutter(options.maxLineLength, options.checkLine)
        {
        }
        GZipReader reader;
        LineCutter cutter;
    };
    auto source = std::make_shared<Source>(path, maxTextSize, options);
    auto job = [source] {
        CutPiece piece;
        const QByteArray bytes = source->reader.read(gzipPiece);
        if (bytes.isEmpty()) {
            source->cutter.finish(piece.lines);
            piece.done = true;
        } else {
            source->cutter.feed(bytes, piece.lines);
        }
        return piece;
    };
    std::optional<QCoro::Task<CutPiece>> ahead = base::runInBackground(job);
    std::exception_ptr failure;
    try {
        for (;;) {
            QCoro::Task<CutPiece> current = std::move(*ahead);
            ahead.reset();
            CutPiece piece = co_await std::move(current);
            // The next piece inflates while the receivers take this one.
            if (!piece.done)
                ahead = base::runInBackground(job);
            co_await deliver(std::move(piece.lines), path, onLine, options);
            if (piece.done)
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (ahead) {
        // A job still running must finish before its result is dropped.
        try {
            co_await std::move(*ahead);
        } catch (...) {
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace backup
