#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <functional>

namespace backup {

// Streams a UTF-8 file line by line and waits for each line's callback
// before the next, so big block files never sit whole in memory.
class FileLineReaderUtil final
{
public:
    using LineCallback = std::function<QCoro::Task<void>(QString line, int lineNumber)>;
    using SimpleLineCallback = std::function<QCoro::Task<void>(QString line)>;

    static QCoro::Task<void> readLines(QString path, LineCallback onLine);
    static QCoro::Task<void> readLinesSimple(QString path, SimpleLineCallback onLine);
};

} // namespace backup
