#pragma once

#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

// One call requested by the model.
struct ToolCall
{
    QString id;
    QString name;
    base::Json arguments = base::Json::object();

    base::Json toMap() const;
    static ToolCall fromMap(const base::Json &map);
    // A JSON text holding an array of objects, or an array; anything else gives an empty list.
    static QList<ToolCall> parseList(const base::Json &value);

    friend bool operator==(const ToolCall &a, const ToolCall &b) { return a.id == b.id && a.name == b.name; }
};

// One persisted result of a tool call, carried by a tool-result group message.
struct ToolResult
{
    QString toolCallId;
    QString content;
    bool isError = false;
    std::optional<QString> name;

    base::Json toMap() const;
    static ToolResult fromMap(const base::Json &map);
    static QList<ToolResult> parseList(const base::Json &value);
    // The answer a call gets when it never ran to its end (a stop, a quit).
    static ToolResult cancelled(QString toolCallId, const QString &toolName);
    bool isCancelled() const;

    friend bool operator==(const ToolResult &, const ToolResult &) = default;
};

size_t qHash(const ToolCall &call, size_t seed = 0);

} // namespace agent
