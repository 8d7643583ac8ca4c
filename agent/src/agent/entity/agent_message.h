#pragma once

#include "agent/src/shared/tool_call.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

// A message as an agent's queries hand it out and the proxies forward it.
struct AgentMessage
{
    QString id;
    QString role = QStringLiteral("user");
    QString type = QStringLiteral("text");
    std::optional<QString> content;
    base::DateTime createdAt = base::DateTime::now();
    std::optional<QString> toolCallId;
    std::optional<QString> toolName;
    std::optional<base::Json> toolArguments;
    std::optional<QString> toolResult;
    std::optional<QList<ToolCall>> toolCalls;
    std::optional<base::Json> metadata;
    std::optional<QString> status;

    base::Json toMap() const;
    // Throws TypeError for a missing id or a value of the wrong kind.
    static AgentMessage fromMap(const base::Json &map);
    // An absent toolResult keeps the current one; status and metadata are always replaced.
    AgentMessage copyWith(std::optional<QString> newToolResult, std::optional<QString> newStatus,
                          std::optional<base::Json> newMetadata) const;
    QString toString() const;

    // The fields every message record reads alike; metadata and toolCalls are the caller's.
    static void _readCommon(AgentMessage &message, const base::Json &map);
    void _writeCommon(base::Json &map) const;
};

// The first 20 characters, as the records' text forms show content.
QString shortContent(const std::optional<QString> &content);

} // namespace agent
