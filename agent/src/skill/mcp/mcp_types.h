#pragma once

#include "base/error.h"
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

// A request that never reached the server: no session was open, or the
// transport was gone before it was written. Sending it again cannot make the
// server act twice.
class McpNotSentError : public base::Error
{
public:
    using base::Error::Error;
};

// A request that was sent and whose outcome is unknown: no answer came in
// time, the server went away, or its answer was refused. The server may have
// acted on it, so it is never sent again on its own.
class McpUnsettledError : public base::Error
{
public:
    using base::Error::Error;
};

// The server took the request and said nothing within the time-out, or only
// things that were no MCP message.
class McpNoAnswerError : public McpUnsettledError
{
public:
    using McpUnsettledError::McpUnsettledError;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::McpReconnectEvent)
