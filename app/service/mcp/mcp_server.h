#pragma once

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavrio {

// What a tool answers: exactly one content item and the error flag.
struct McpToolResult
{
    base::Json item;
    bool isError = false;

    static McpToolResult text(const QString &text, bool isError = false);
    static McpToolResult image(const QString &base64Png);
    base::Json toJson() const;
    // The text of a text item, empty for an image.
    QString textValue() const;
};

using McpToolHandler = std::function<QCoro::Task<McpToolResult>(base::Json arguments)>;

// Builds the input schemas of the tools: an object whose properties keep
// the order they are added in, and the required names in that same order.
class McpSchema
{
public:
    McpSchema &string(const char *name, const QString &description, bool required = false);
    McpSchema &number(const char *name, const QString &description, bool required = false);
    McpSchema &boolean(const char *name, const QString &description, bool required = false);
    McpSchema &stringArray(const char *name, const QString &description, bool required = false);
    base::Json toJson() const;

private:
    McpSchema &add(const char *name, const char *type, const QString &description, bool required);
    base::Json _properties = base::Json::object();
    std::vector<std::string> _required;
};

// The MCP server object: identity, the tool table in registration order,
// and the answers to one JSON-RPC message at a time. It holds no sessions,
// so every message stands alone; how messages travel is the transport's.
class McpServer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(McpServer)

public:
    struct Tool
    {
        QString name;
        QString description;
        base::Json inputSchema;
        McpToolHandler handler;
    };

    McpServer(QString name, QString version, QObject *parent = nullptr);
    ~McpServer() override;

    // Throws std::invalid_argument for a name already taken, std::logic_error
    // once a transport is connected.
    void registerTool(const QString &name, const QString &description, base::Json inputSchema,
                      McpToolHandler handler);
    const std::vector<Tool> &tools() const { return _tools; }

    void markConnected() { _connected = true; }
    bool isConnected() const { return _connected; }
    void close() { _connected = false; }

    // The answer to one message; nothing for notifications and responses.
    QCoro::Task<std::optional<base::Json>> handleMessage(base::Json message);

    // Checks arguments against a tool's input schema; the text of the first
    // fault, or nothing when they fit.
    static std::optional<QString> validateArguments(const base::Json &schema, const base::Json &arguments);

private:
    QCoro::Task<base::Json> _initialize(base::Json params);
    base::Json _listTools() const;
    QCoro::Task<base::Json> _callTool(base::Json params);

    QString _name;
    QString _version;
    std::vector<Tool> _tools;
    bool _connected = false;
};

} // namespace tavrio
