#include "agent/src/service/sub_agent_result.h"

#include <QStringList>

namespace agent {

QString SubAgentResult::toString() const
{
    QStringList counts;
    for (const auto &[name, count] : toolCalls)
        counts << name + QStringLiteral(": ") + QString::number(count);
    QString text = QStringLiteral("SubAgentResult(success: ") + (success ? QStringLiteral("true") : QStringLiteral("false"))
                   + QStringLiteral(", duration: %1s, toolCalls: {").arg(durationMs / 1000) + counts.join(QStringLiteral(", "))
                   + u'}';
    if (error)
        text += QStringLiteral(", error: ") + *error;
    text += QStringLiteral(", summary: ") + (summary.size() > 50 ? summary.left(50) + QStringLiteral("...") : summary) + u')';
    return text;
}

} // namespace agent
