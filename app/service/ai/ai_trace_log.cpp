/*
 * Defines two trace categories with a warning threshold, so debug lines print only once a logging
 * rule enables them.
 */
#include "app/service/ai/ai_trace_log.h"

#include "base/console.h"

namespace tavrio {

Q_LOGGING_CATEGORY(lcAiEvents, "tavrio.ai.events", QtWarningMsg)
Q_LOGGING_CATEGORY(lcAiSteps, "tavrio.ai.steps", QtWarningMsg)

void aiTraceLine(const QLoggingCategory &category, const QString &line)
{
    if (category.isDebugEnabled())
        base::printLine(line);
}

} // namespace tavrio
