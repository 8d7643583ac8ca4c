#pragma once

#include <qcoro/qcorotask.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace backup {

struct LineReaderOptions
{
    qsizetype maxLineLength = 16 * 1024 * 1024;  // bytes, line break excluded
    // Why a line's bytes are not acceptable, or an empty text. Runs where the
    // lines are cut (a worker thread for gzip files): no shared state.
    std::function<QString(QByteArrayView line)> checkLine;
    // Gets a line that is longer than the limit, not UTF-8 or refused by
    // checkLine, instead of the line callback; without it such a line fails the read.
    std::function<void(int lineNumber, QString reason)> onBadLine;
};

// Streams a UTF-8 file line by line and waits for each line's callback
// before the next, so big block files never sit whole in memory. Lines are
// cut at the byte level in one pass, so time stays linear however long a line
// is, and no line longer than the limit is ever held.
class FileLineReaderUtil final
{
public:
    using LineCallback = std::function<QCoro::Task<void>(QString line, int lineNumber)>;
    using SimpleLineCallback = std::function<QCoro::Task<void>(QString line)>;
    using Options = LineReaderOptions;

    static QCoro::Task<void> readLines(QString path, LineCallback onLine, Options options = {});
    static QCoro::Task<void> readLinesSimple(QString path, SimpleLineCallback onLine, Options options = {});
    // The same over the text of a gzip file, inflated and cut into lines on a
    // worker thread one piece ahead of the callbacks; more than maxTextSize bytes
    // of text fail with ContentTooLargeError after the lines before it were delivered.
    static QCoro::Task<void> readGzipLines(QString path, qint64 maxTextSize, LineCallback onLine, Options options = {});
};

} // namespace backup
