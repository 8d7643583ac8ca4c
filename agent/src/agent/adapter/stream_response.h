#pragma once

#include "agent/src/agent/entity/message_input.h"

#include "base/json_util.h"

#include <QString>

#include <optional>
#include <variant>

namespace agent {

// One item of a turn's stream.
struct StreamResponse
{
    std::optional<QString> content;
    std::optional<bool> isDone;
    std::optional<QString> error;
    std::optional<QString> type;
    std::optional<base::Json> data;

    static StreamResponse chunk(QString text) { return {std::move(text), false, {}, {}, {}}; }
    static StreamResponse done() { return {{}, true, {}, {}, {}}; }
    static StreamResponse errorItem(QString message) { return {{}, true, std::move(message), {}, {}}; }
    static StreamResponse toolCallResult(const QString &toolCallId, const QString &toolName, const QString &result,
                                         bool isError);
};

struct ToolCallStartEvent
{
    QString toolCallId;
    QString toolName;
    base::Json arguments = base::Json::object();
};

struct ToolCallResultEvent
{
    QString toolCallId;
    QString toolName;
    QString result;
    bool isError = false;
};

using ToolEvent = std::variant<ToolCallStartEvent, ToolCallResultEvent>;

} // namespace agent
