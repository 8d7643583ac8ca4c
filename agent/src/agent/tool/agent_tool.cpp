#include "agent/src/agent/tool/agent_tool.h"

#include "agent/src/utils/logger.h"

#include <QtGlobal>

#include <cstdint>

namespace agent {
namespace {

Logger &log()
{
    static Logger logger(QStringLiteral("AgentTool"));
    return logger;
}

QString text(const base::Json &map, const char *key, const QString &fallback)
{
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get<std::string>());
}

base::Json textList(const base::Json &value)
{
    base::Json list = base::Json::array();
    if (!value.is_array())
        return list;
    for (const auto &item : value) {
        if (item.is_string())
            list.push_back(item);
        else
            list.push_back(item.dump());
    }
    return list;
}

// A parameter property: defaults filled in, nested items and properties converted the same way.
base::Json parameterProperty(const base::Json &map)
{
    base::Json property = base::Json::object();
    property["type"] = text(map, "type", QStringLiteral("string")).toStdString();
    property["description"] = text(map, "description", QString()).toStdString();
    if (map.contains("enum") && map["enum"].is_array())
        property["enum"] = textList(map["enum"]);
    if (map.contains("items") && map["items"].is_object())
        property["items"] = parameterProperty(map["items"]);
    if (map.contains("properties") && map["properties"].is_object()) {
        base::Json nested = base::Json::object();
        for (const auto &[key, value] : map["properties"].items()) {
            if (value.is_object())
                nested[key] = parameterProperty(value);
        }
        property["properties"] = nested;
    }
    if (map.contains("required") && map["required"].is_array())
        property["required"] = textList(map["required"]);
    return property;
}

} // namespace

AgentTool::~AgentTool() = default;

base::Json AgentTool::toMap() const
{
    base::Json map = base::Json::object();
    map["name"] = name().toStdString();
    map["description"] = description().toStdString();
    map["inputJsonSchema"] = inputJsonSchema();
    map["requiresPermission"] = requiresPermission();
    map["permissionType"] = permissionType().toStdString();
    if (const auto key = permissionArgKey())
        map["permissionArgKey"] = key->toStdString();
    return map;
}

LlmToolDefinition AgentTool::toLlmTool() const
{
    QString toolName = name();
    if (toolName.trimmed().isEmpty()) {
        log().warn(QStringLiteral("tool without a name, using a fallback name"));
        toolName = QStringLiteral("unnamed_tool_")
                   + QString::number(static_cast<qulonglong>(reinterpret_cast<std::uintptr_t>(this)), 36);
    }
    const base::Json schema = inputJsonSchema();
    if (schema.is_object() && schema.empty())
        log().warn(QStringLiteral("tool %1 has an empty input schema").arg(toolName));

    base::Json properties = base::Json::object();
    if (schema.is_object() && schema.contains("properties") && schema["properties"].is_object()) {
        for (const auto &[key, value] : schema["properties"].items()) {
            if (value.is_object()) {
                properties[key] = parameterProperty(value);
            } else {
                log().warn(QStringLiteral("tool %1: property %2 is not a map, skipped")
                                  .arg(toolName, QString::fromStdString(key)));
            }
        }
    }
    const base::Json required = schema.is_object() && schema.contains("required") ? textList(schema["required"])
                                                                                 : base::Json::array();
    QString type = schema.is_object() ? text(schema, "type", QString()) : QString();
    if (type.trimmed().isEmpty()) {
        log().debug(QStringLiteral("tool %1 has no schema type, using object").arg(toolName));
        type = QStringLiteral("object");
    }
    QString desc = description();
    if (desc.isEmpty())
        desc = toolName + QStringLiteral(" tool");

    LlmToolDefinition definition;
    definition.name = toolName;
    definition.description = desc;
    definition.parameters = base::Json{{"type", type.toStdString()}, {"properties", properties}, {"required", required}};
    return definition;
}

QStringList AgentTool::readPaths(const base::Json &) const
{
    return {};
}

QStringList AgentTool::textArguments(const base::Json &arguments, std::initializer_list<const char *> keys)
{
    QStringList values;
    for (const char *key : keys) {
        if (const auto value = base::stringMember(arguments, key); value && !value->isEmpty())
            values << *value;
    }
    return values;
}

} // namespace agent
