/*
 * Prints lines to standard output, or hands them to an installed sink instead, under one mutex
 * that keeps lines from different threads whole.
 */
#include "local_store/src/database/console.h"

#include <QMutex>

#include <cstdio>

namespace local_store {

namespace {
QMutex &sinkMutex()
{
    static QMutex mutex;
    return mutex;
}
std::function<void(const QString &)> &sink()
{
    static std::function<void(const QString &)> fn;
    return fn;
}
} // namespace

void printLine(const QString &line)
{
    QMutexLocker lock(&sinkMutex());
    if (sink()) {
        // The mutex is held during the call and is not recursive, so a sink must not call
        // printLine itself.
        sink()(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setConsoleSinkForTesting(std::function<void(const QString &)> sink_)
{
    QMutexLocker lock(&sinkMutex());
    // An empty function brings standard output back.
    sink() = std::move(sink_);
}

} // namespace local_store
