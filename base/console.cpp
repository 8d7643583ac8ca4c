/*
 * Writes each line to the installed sink, or to standard output when there is none. The mutex
 * stays held while the sink runs, so a sink must not call back into these functions.
 */
#include "base/console.h"

#include <QMutex>

#include <cstdio>

namespace base {

namespace {

QMutex &sinkMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> current;
    return current;
}

} // namespace

void printLine(const QString &line)
{
    {
        QMutexLocker locker(&sinkMutex());
        if (sink()) {
            sink()(line);
            return;
        }
    }
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

void setConsoleSinkForTesting(std::function<void(const QString &)> newSink)
{
    QMutexLocker locker(&sinkMutex());
    sink() = std::move(newSink);
}

} // namespace base
