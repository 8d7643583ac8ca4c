/*
 * Prints a line only at debug level; the category starts at warning, so nothing shows by default.
 */
#include "app/service/employee_chat/chat_perf_log.h"

#include "base/console.h"

namespace tavrio {

Q_LOGGING_CATEGORY(lcChatPerf, "tavrio.ai.chatperf", QtWarningMsg)

void chatPerfLine(const QString &line)
{
    if (lcChatPerf().isDebugEnabled())
        base::printLine(line);
}

} // namespace tavrio
