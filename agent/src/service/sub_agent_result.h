#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace agent {

// The outcome of one sub-agent run.
struct SubAgentResult
{
    bool success = false;
    QString summary;
    // Tool name to start count, in the order the tools were first started.
    QList<QPair<QString, int>> toolCalls;
    qint64 durationMs = 0;
    std::optional<QString> error;

    QString toString() const;
};

} // namespace agent
