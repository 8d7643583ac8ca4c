#include "base/platform/stack_trace.h"

#include <execinfo.h>

#include <cstdlib>

namespace base {

QString currentStackTrace()
{
    void *frames[48];
    const int count = ::backtrace(frames, 48);
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QString text;
    for (int i = 1; i < count; ++i)
        text += QString::fromLocal8Bit(symbols[i]) + u'\n';
    std::free(symbols);
    return text;
}

} // namespace base
