#include "agent/src/utils/stack_trace.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>

namespace agent {

QString currentStackTrace(int skipFrames)
{
    constexpr int kMaxFrames = 48;
    void *frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return QStringLiteral("(no stack trace)");
    QStringList lines;
    for (int i = skipFrames; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - skipFrames).arg(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols);
    return lines.join(u'\n');
}

} // namespace agent
