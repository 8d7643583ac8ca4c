#include "base/platform/stack_trace.h"

#include <QStringList>

#include <execinfo.h>

#include <cstdlib>

namespace base {

QString currentStackTrace()
{
    constexpr int kMaxFrames = 48;
    void *frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    // Frame 0 is this function.
    QStringList lines;
    for (int i = 1; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 1).arg(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols);
    return lines.join(u'\n');
}

} // namespace base
