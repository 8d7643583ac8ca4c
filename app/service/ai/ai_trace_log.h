#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tavrio {

// What the AI pages do with each agent event they hear (other employees'
// included, a stream's every delta among them): off unless the logging rule
// "tavrio.ai.events.debug=true" (QT_LOGGING_RULES) asks for it.
Q_DECLARE_LOGGING_CATEGORY(lcAiEvents)
// A chat's per-step notes: each reply step and tool result of a turn, each
// stored or read tool row, each rebuild of a conversation. Off unless
// "tavrio.ai.steps.debug=true" asks for it; they carry what was said.
Q_DECLARE_LOGGING_CATEGORY(lcAiSteps)

// Writes the line to standard output when the category's debug lines are on.
void aiTraceLine(const QLoggingCategory &category, const QString &line);

} // namespace tavrio
