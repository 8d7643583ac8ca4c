#pragma once

#include "base/json_util.h"

#include <QMetaType>
#include <QString>

namespace agent {

struct McpToolDefinition
{
    QString name;
    QString description;
    base::Json inputSchema = base::Json::object();
};

struct McpToolCallResult
{
    QString content;
    bool isError = false;
};

// "reconnecting", "reconnected" or "reconnect_failed".
struct McpReconnectEvent
{
    QString state;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::McpReconnectEvent)
