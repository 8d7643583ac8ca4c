#pragma once

#include <QLoggingCategory>
#include <QString>

namespace tavrio {

// The chat's step timings and per-load notes, one line per load step: off
// unless asked for with the logging rule "tavrio.ai.chatperf.debug=true"
// (QT_LOGGING_RULES), as a person tracing a slow chat or a bench does.
Q_DECLARE_LOGGING_CATEGORY(lcChatPerf)

// Writes the line to standard output when the category is on.
void chatPerfLine(const QString &line);

} // namespace tavrio
