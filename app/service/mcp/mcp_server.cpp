/*
 * Answers MCP messages against a list of registered tools, independent of the transport that
 * brings them. handleMessage gives each request its own JSON-RPC endpoint, which routes it to
 * initialize, ping, tools/list or tools/call and hands back the reply. A tool call looks up the
 * tool, checks the arguments against its schema and awaits its handler. McpSchema builds those
 * schemas and McpToolResult the replies; tools must be registered before the server is connected.
 */
#include "app/service/mcp/mcp_server.h"

#include "agent/src/jsonrpc/json_rpc_endpoint.h"
#include "agent/src/skill/mcp/mcp_protocol_client.h"
#include "base/next_signal.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string_view>

namespace tavrio {

using agent::jsonrpc::JsonRpcEndpoint;
using agent::jsonrpc::JsonRpcError;
using agent::jsonrpc::JsonRpcMessage;

McpToolResult McpToolResult::text(const QString &text, bool isError)
{
    return {base::Json{{"type", "text"}, {"text", base::toStd(text)}}, isError};
}

// The caller passes data that is already base64 of a PNG; nothing is encoded or checked here.
McpToolResult McpToolResult::image(const QString &base64Png)
{
    return {base::Json{{"type", "image"}, {"data", base::toStd(base64Png)}, {"mimeType", "image/png"}}, false};
}

base::Json McpToolResult::toJson() const
{
    return base::Json{{"content", base::Json::array({item})}, {"isError", isError}};
}

// An image result has no text member and gives an empty string.
QString McpToolResult::textValue() const
{
    return base::stringMember(item, "text").value_or(QString());
}

// Returns itself so calls can be chained. Adding a name again replaces its earlier property.
McpSchema &McpSchema::add(const char *name, const char *type, const QString &description, bool required)
{
    base::Json property{{"type", type}};
    // Compared as string_view because == on two char pointers would compare addresses. Arrays are
    // always declared as arrays of strings.
    if (std::string_view(type) == "array")
        property["items"] = base::Json{{"type", "string"}};
    property["description"] = base::toStd(description);
    _properties[name] = std::move(property);
    if (required)
        _required.emplace_back(name);
    return *this;
}

McpSchema &McpSchema::string(const char *name, const QString &description, bool required)
{
    return add(name, "string", description, required);
}

McpSchema &McpSchema::number(const char *name, const QString &description, bool required)
{
    return add(name, "number", description, required);
}

McpSchema &McpSchema::boolean(const char *name, const QString &description, bool required)
{
    return add(name, "boolean", description, required);
}

McpSchema &McpSchema::stringArray(const char *name, const QString &description, bool required)
{
    return add(name, "array", description, required);
}

base::Json McpSchema::toJson() const
{
    base::Json schema{{"type", "object"}, {"properties", _properties}};
    // Left out when nothing is required; validateArguments reads a missing list as empty.
    if (!_required.empty())
        schema["required"] = _required;
    return schema;
}

McpServer::McpServer(QString name, QString version, QObject *parent)
    : QObject(parent), _name(std::move(name)), _version(std::move(version))
{
}

McpServer::~McpServer() = default;

// Names must be unique because _callTool finds a tool by name alone. The order of registration is
// the order clients see in tools/list.
void McpServer::registerTool(const QString &name, const QString &description, base::Json inputSchema,
                             McpToolHandler handler)
{
    if (_connected)
        throw std::logic_error("Cannot register capabilities after connecting to transport");
    for (const Tool &tool : _tools) {
        if (tool.name == name)
            throw std::invalid_argument(
                QString(QStringLiteral("Tool name '") + name + QStringLiteral("' already registered.")).toStdString());
    }
    _tools.push_back({name, description, std::move(inputSchema), std::move(handler)});
}

namespace {

bool hasType(const base::Json &value, const std::string &type)
{
    if (type == "string")
        return value.is_string();
    if (type == "number")
        return value.is_number();
    if (type == "boolean")
        return value.is_boolean();
    if (type == "array")
        return value.is_array();
    if (type == "object")
        return value.is_object();
    // A type not named above, or missing from the schema, accepts any value, so it is not
    // enforced.
    return true;
}

// Answered when the message carries nothing else to wait on.
class AnswerSignal final : public QObject
{
    Q_OBJECT
signals:
    // Declared in a .cpp file, so the class needs the mcp_server.moc include at the end for its
    // meta-object code.
    void answered();
};

} // namespace

// Returns the text of the first fault, or nothing when the arguments fit. Arguments the schema
// does not know are ignored. With "tags" declared as a string array, {"tags": ["a", 1]} gives
// "'tags' items must be string".
std::optional<QString> McpServer::validateArguments(const base::Json &schema, const base::Json &arguments)
{
    if (!arguments.is_object())
        return QStringLiteral("arguments must be an object");
    for (const auto &name : schema.value("required", base::Json::array())) {
        if (!arguments.contains(name.get<std::string>()))
            return QStringLiteral("'%1' is required").arg(base::fromStd(name.get<std::string>()));
    }
    const base::Json properties = schema.value("properties", base::Json::object());
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        const auto value = arguments.find(it.key());
        // An optional argument may be absent, but an explicit null is present and fails the type
        // check below.
        if (value == arguments.end())
            continue;
        const std::string type = it.value().value("type", std::string());
        if (!hasType(*value, type))
            return QStringLiteral("'%1' must be %2").arg(base::fromStd(it.key()), base::fromStd(type));
        if (type == "array") {
            const std::string itemType = it.value().value("items", base::Json::object()).value("type", std::string());
            for (const auto &item : *value) {
                if (!hasType(item, itemType))
                    return QStringLiteral("'%1' items must be %2")
                        .arg(base::fromStd(it.key()), base::fromStd(itemType));
            }
        }
    }
    return std::nullopt;
}

// Gives no value for a message that is not a request, since nothing may be sent back for it. The
// message is taken by value because the coroutine can outlast the caller's copy.
QCoro::Task<std::optional<base::Json>> McpServer::handleMessage(base::Json message)
{
    JsonRpcMessage parsed;
    try {
        parsed = JsonRpcMessage::fromJson(message);
    } catch (const JsonRpcError &e) {
        // The message could not be read as JSON-RPC, so there is no reliable id to echo and null
        // is used.
        co_return JsonRpcMessage::makeError(nullptr, e.code(), e.message()).toJson();
    }
    if (parsed.kind != JsonRpcMessage::Kind::request)
        co_return std::nullopt;

    // One endpoint per message: requests of different clients may carry the
    // same id, and nothing ties them together.
    auto answer = std::make_shared<std::optional<base::Json>>();
    auto signal = std::make_shared<AnswerSignal>();
    auto *endpoint = new JsonRpcEndpoint([answer, signal](const base::Json &reply) -> QCoro::Task<void> {
        *answer = reply;
        emit signal->answered();
        co_return;
    });
    // The server can be destroyed while a request is in progress; the handlers that use it test
    // this pointer first.
    QPointer<McpServer> self(this);
    endpoint->setRequestHandler(
        QStringLiteral("initialize"), [self](const base::Json &params) -> QCoro::Task<base::Json> {
            if (!self)
                throw JsonRpcError(agent::jsonrpc::kInternalError, QStringLiteral("Server closed"));
            co_return co_await self->_initialize(params);
        });
    endpoint->setRequestHandler(QStringLiteral("ping"),
                                [](const base::Json &) -> QCoro::Task<base::Json> { co_return base::Json::object(); });
    endpoint->setRequestHandler(QStringLiteral("tools/list"), [self](const base::Json &) -> QCoro::Task<base::Json> {
        if (!self)
            throw JsonRpcError(agent::jsonrpc::kInternalError, QStringLiteral("Server closed"));
        co_return self->_listTools();
    });
    endpoint->setRequestHandler(
        QStringLiteral("tools/call"), [self](const base::Json &params) -> QCoro::Task<base::Json> {
            if (!self)
                throw JsonRpcError(agent::jsonrpc::kInternalError, QStringLiteral("Server closed"));
            co_return co_await self->_callTool(params);
        });
    endpoint->handleIncoming(message);
    // The reply may already have arrived inside handleIncoming. Its signal has then been emitted,
    // and waiting for it now would never end.
    if (!answer->has_value())
        co_await base::nextSignal(signal.get(), &AnswerSignal::answered);
    // Deleted from the event loop, as this coroutine may have been resumed from within the
    // endpoint's own send callback.
    endpoint->deleteLater();
    auto copy = *answer;
    co_return copy;
}

QCoro::Task<base::Json> McpServer::_initialize(base::Json params)
{
    const QStringList &supported = agent::McpProtocolClient::supportedProtocolVersions();
    const QString requested = base::stringMember(params, "protocolVersion").value_or(QString());
    // A supported version is echoed back; a missing or unknown one is answered with the first in
    // the list, and the client decides whether to go on.
    const QString version = supported.contains(requested) ? requested : supported.first();
    co_return base::Json{
        {"protocolVersion", base::toStd(version)},
        {"capabilities", {{"tools", base::Json::object()}}},
        {"serverInfo", {{"name", base::toStd(_name)}, {"version", base::toStd(_version)}}},
    };
}

// Sends the whole list in one reply, without paging. The schemas are the same ones that _callTool
// validates against.
base::Json McpServer::_listTools() const
{
    base::Json list = base::Json::array();
    for (const Tool &tool : _tools)
        list.push_back({{"name", base::toStd(tool.name)},
                        {"description", base::toStd(tool.description)},
                        {"inputSchema", tool.inputSchema}});
    return base::Json{{"tools", std::move(list)}};
}

// Failures take two forms. An unknown tool or bad arguments throw and become a JSON-RPC error,
// while a handler that throws yields an ordinary result with isError set, so the reason reaches
// the client as tool output.
QCoro::Task<base::Json> McpServer::_callTool(base::Json params)
{
    const QString name = base::stringMember(params, "name").value_or(QString());
    const auto it = std::find_if(_tools.begin(), _tools.end(), [&](const Tool &t) { return t.name == name; });
    if (it == _tools.end())
        throw JsonRpcError(agent::jsonrpc::kInvalidParams,
                           QStringLiteral("Tool '") + agent::jsonrpc::echoedName(name) + QStringLiteral("' not found"));
    base::Json arguments = params.value("arguments", base::Json::object());
    // An explicit null counts like a missing member, so a tool without required arguments can be
    // called either way.
    if (arguments.is_null())
        arguments = base::Json::object();
    // Checked before the handler runs, so handlers can rely on required arguments being present
    // and on the declared types.
    if (const auto fault = validateArguments(it->inputSchema, arguments))
        throw JsonRpcError(agent::jsonrpc::kInvalidParams,
                           QStringLiteral("Invalid arguments for tool '") + name + QStringLiteral("': ") + *fault);
    // The handler may outlive a restart; it holds what it needs itself.
    const McpToolHandler handler = it->handler;
    try {
        const McpToolResult result = co_await handler(std::move(arguments));
        co_return result.toJson();
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        std::fprintf(stderr, "Error executing tool '%s': %s\n", qPrintable(name), qPrintable(text));
        co_return McpToolResult::text(text, true).toJson();
    }
}

} // namespace tavrio

#include "mcp_server.moc"
