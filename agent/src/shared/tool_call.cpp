/*
 * Converts tool calls and tool results to and from JSON maps. Both parseList methods share one
 * path: listValue accepts an array or a JSON text of one, and parseObjects hands each element to
 * the type's fromMap, so one bad element fails the whole list. Cancelled results carry no flag of
 * their own and are recognized by the start of their text.
 */
#include "agent/src/shared/tool_call.h"

#include "agent/src/persistence/entities/map_read.h"
#include "agent/src/persistence/state_error.h"

#include <QHash>

namespace agent {

namespace {

// A JSON text is decoded first; the result must be an array of objects.
base::Json listValue(const base::Json &value)
{
    if (value.is_array())
        return value;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text.empty())
            return base::Json::array();
        base::Json decoded;
        try {
            decoded = base::Json::parse(text);
        } catch (const std::exception &e) {
            throw FormatError(QStringLiteral("not a JSON list: ") % QString::fromUtf8(e.what()));
        }
        if (!decoded.is_array())
            throw FormatError(QStringLiteral("not a JSON list"));
        return decoded;
    }
    // Null, a number or an object gives an empty list; only a text that does not decode to an
    // array throws.
    return base::Json::array();
}

template <typename T>
QList<T> parseObjects(const base::Json &value)
{
    QList<T> out;
    for (const base::Json &element : listValue(value)) {
        if (!element.is_object())
            throw TypeError(QStringLiteral("list element is not an object"));
        out.append(T::fromMap(element));
    }
    return out;
}

} // namespace

base::Json ToolCall::toMap() const
{
    base::Json map = base::Json::object();
    map["id"] = base::toStd(id);
    map["name"] = base::toStd(name);
    map["arguments"] = arguments.is_object() ? arguments : base::Json::object();
    return map;
}

ToolCall ToolCall::fromMap(const base::Json &map)
{
    ToolCall call;
    call.id = map_read::optText(map, "id").value_or(QString());
    call.name = map_read::optText(map, "name").value_or(QString());
    auto it = map.find("arguments");
    // Arguments may be an object or a JSON text of one. If they are missing or of another kind,
    // the call keeps its default empty object, but an empty text is not valid JSON and throws.
    if (it != map.end()) {
        if (it->is_object()) {
            call.arguments = *it;
        } else if (it->is_string()) {
            base::Json decoded;
            try {
                decoded = base::Json::parse(it->get<std::string>());
            } catch (const std::exception &e) {
                throw FormatError(QStringLiteral("tool call arguments are not JSON: ") % QString::fromUtf8(e.what()));
            }
            if (!decoded.is_object())
                throw FormatError(QStringLiteral("tool call arguments are not a JSON object"));
            call.arguments = decoded;
        }
    }
    return call;
}

QList<ToolCall> ToolCall::parseList(const base::Json &value)
{
    return parseObjects<ToolCall>(value);
}

base::Json ToolResult::toMap() const
{
    base::Json map = base::Json::object();
    map["toolCallId"] = base::toStd(toolCallId);
    map["content"] = base::toStd(content);
    // Written only when true; fromMap reads a missing isError as false.
    if (isError)
        map["isError"] = true;
    if (name)
        map["name"] = base::toStd(*name);
    return map;
}

ToolResult ToolResult::fromMap(const base::Json &map)
{
    ToolResult r;
    r.toolCallId = map_read::optText(map, "toolCallId").value_or(QString());
    r.content = map_read::optText(map, "content").value_or(QString());
    r.isError = map_read::optBool(map, "isError").value_or(false);
    r.name = map_read::optText(map, "name");
    return r;
}

QList<ToolResult> ToolResult::parseList(const base::Json &value)
{
    return parseObjects<ToolResult>(value);
}

namespace {
QString cancelledPrefix()
{
    // Stored results are recognized by this text, so changing it would make cancelled results
    // saved earlier look like ordinary errors.
    return QStringLiteral("工具调用已取消: ");
}
} // namespace

ToolResult ToolResult::cancelled(QString toolCallId, const QString &toolName)
{
    return ToolResult{std::move(toolCallId), cancelledPrefix() + toolName, true, toolName};
}

bool ToolResult::isCancelled() const
{
    // Both tests are needed: a successful answer that happens to begin with the same words is not
    // a cancelled one.
    return isError && content.startsWith(cancelledPrefix());
}

size_t qHash(const ToolCall &call, size_t seed)
{
    // Covers the same two fields as operator==, so equal calls hash alike. Hashing the arguments
    // as well would break lookups in hashed containers.
    return qHashMulti(seed, call.id, call.name);
}

} // namespace agent
